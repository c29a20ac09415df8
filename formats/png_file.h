// PNG files through libpng: the size a header states, the rows as grey, one-bit images written.
#pragma once
#include <cstdint>
#include <vector>

#include "canvas/canvas.h"

// The largest PNG read: a side, and the pixels in all.
constexpr long PNG_MAX_SIDE = 16384;
constexpr long PNG_MAX_PIXELS = 64000000;

// Grey values run from 0 (black) to GREY_WHITE; a pixel darker than half is a set one.
constexpr uint32_t GREY_WHITE = 65535;
inline bool grey_is_set(uint16_t grey) { return grey * 2u < GREY_WHITE; }

// True when a name ends in ".PNG" in any letter case.
bool is_png_name(const char* name);

// True when the file begins with the PNG signature.
bool has_png_signature(const char* name);

// Reads the size a PNG's header states: 0, or a reader result of grob_format.h
// (GROB_REFUSED for a file that is not a PNG, is broken or is over the limits).
int16_t probe_png_size(const char* name, ImageSize* size);

// The result of a read stopped by its progress step (besides the results of grob_format.h).
constexpr int16_t IMAGE_CANCELLED = -4;

// Told after each decoded row how far a read has come (rows done of total); returning
// false stops the read.
struct ReadProgress {
    void* context;
    bool (*step)(void* context, long done, long total);
};

// Where the rows of a PNG go: begin gets the size before any row (false refuses the file),
// then row gets each row top first, as grey with any alpha composited over white.
struct GreyRowReceiver {
    void* context;
    bool (*begin)(void* context, ImageSize size);
    void (*row)(void* context, int y, const uint16_t* grey);
    const ReadProgress* progress = nullptr;  // none when null
};

// Reads a whole PNG of any colour type, depth or interlacing into the receiver: 0, a
// reader result, or IMAGE_CANCELLED. Memory stays within what the limits need.
int16_t read_png_grey(const char* name, const GreyRowReceiver& receiver);

// Reads the top-left part (at most the image's size) of a PNG into cells: 15 for a pixel
// darker than half, 25 for the others.
int16_t read_png_cells(const char* name, CellBuffer cells, ImageSize part, const ReadProgress* progress = nullptr);

// Encodes cells as a PNG of bit depth 1, grey, set pixels black and clear ones white, each
// pixel as scale x scale. False when it cannot be made (an image of no pixels).
bool encode_png(ImageSize size, const uint8_t* cells, int scale, std::vector<uint8_t>& bytes);
