// What the picture decoders (JPEG, GIF, BMP, WebP, TIFF, netpbm) share: their limits, colour
// to grey as a PNG's is taken, a whole picture of grey for those that cannot stream, rows
// handed on with progress, and a refusal's one-line reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/image_rows.h"

// The largest picture read, as for a PNG: a side, and the pixels in all.
constexpr long PICTURE_MAX_SIDE = 16384;
constexpr long PICTURE_MAX_PIXELS = 64000000;

// Whether width x height is a picture the decoders take (1 x 1 at least).
inline bool picture_fits(long width, long height) {
    return width >= 1 && height >= 1 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE &&
           width * height <= PICTURE_MAX_PIXELS;
}

// Rec. 709 weights in 16-bit fixed point, as the PNG reader uses: they sum to 65536, so a
// grey pixel keeps its value and one picture reads alike from every format.
inline uint16_t grey_of_rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<uint16_t>((13933u * red + 46871u * green + 4732u * blue + 32768u) >> 16);
}
inline uint16_t grey_of_rgb8(uint8_t red, uint8_t green, uint8_t blue) {
    return grey_of_rgb(red * 257u, green * 257u, blue * 257u);
}

// A grey value seen through alpha (0 transparent to GREY_WHITE opaque) over white.
inline uint16_t over_white(uint32_t grey, uint32_t alpha) {
    return static_cast<uint16_t>((grey * alpha + GREY_WHITE * (GREY_WHITE - alpha) + GREY_WHITE / 2) / GREY_WHITE);
}

// A whole picture of grey in one block, for a decoder that must place pixels before the
// rows can go (a turned JPEG, a GIF's frames, a BMP's runs). Freed by its owner with release.
struct GreyCanvas {
    long width = 0, height = 0;
    uint16_t* pixels = nullptr;

    // Allocates width x height pixels all white; false when the memory cannot be had.
    bool allocate(long w, long h);
    void release();
    uint16_t* row(long y) { return pixels + static_cast<size_t>(y) * width; }
};

// Hands one row to the receiver and tells the progress step (rows done of total); false
// when the step stopped the read.
bool hand_row(const GreyRowReceiver& receiver, long y, const uint16_t* grey, long total);

// Hands every row of a canvas on, top first: 0, or IMAGE_CANCELLED.
int16_t hand_canvas(const GreyRowReceiver& receiver, GreyCanvas& canvas);

// Keeps a decoder's reason for a refusal, prefixed by the format's name, on one line of
// printable characters (a library's message may hold anything), when there is a place for it.
void set_reason(std::string* reason, const char* format, const char* text);

// Where the frames of an animated picture (a GIF's) go: begin gets the facts (the canvas's
// size) before any frame and answers 0 to go on, or the result the read ends with; frame
// gets each frame in order as the whole canvas shown then (width x height grey values, row
// by row, transparent pixels white) and its delay, and answers false when it wants no more.
struct GreyFrameReceiver {
    void* context;
    int16_t (*begin)(void* context, const ImageFacts& facts);
    bool (*frame)(void* context, long index, long delay_centiseconds, const uint16_t* grey);
};

// A decoder of a whole file in memory, as each picture format's is.
using PictureDecoder = int16_t (*)(const uint8_t* bytes, size_t count, ImageFacts& facts,
                                   const GreyRowReceiver* receiver, std::string* reason);

// The largest picture file read.
constexpr size_t PICTURE_MAX_FILE_BYTES = size_t{768} << 20;

// A format table row's read through a decoder of bytes: the stream's rest taken into
// memory (for the facts alone, its first 256 KB when they tell them), then decoded, a
// refusal's reason kept in the facts (a file over PICTURE_MAX_FILE_BYTES is refused under
// the format's name). 0, GROB_UNREADABLE (a read error), IMAGE_NO_MEMORY, GROB_REFUSED, or
// the decoder's result.
int16_t read_picture_stream(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver, PictureDecoder decoder,
                            const char* format);
