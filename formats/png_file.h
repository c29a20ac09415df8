// PNG files through libpng: the rows as grey, any colour type read, one-bit images written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/image_rows.h"
#include "image/image.h"

// The largest PNG read: a side, and the pixels in all.
constexpr long PNG_MAX_SIDE = 16384;
constexpr long PNG_MAX_PIXELS = 64000000;

// The PNG signature's length; a stream handed on by its first bytes is after it.
constexpr int PNG_SIGNATURE_BYTES = 8;
bool is_png_signature(const uint8_t bytes[PNG_SIGNATURE_BYTES]);

// True when a name ends in ".PNG" in any letter case.
bool is_png_name(const char* name);

// Reads a PNG whose signature has just been read from the stream: the facts of its header,
// then (with a receiver) all its rows, of any colour type, depth or interlacing. 0,
// GROB_REFUSED (broken, over the limits), the receiver's own answer, or IMAGE_CANCELLED.
// Memory stays within what the limits need.
int16_t read_png_stream(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver);

// Encodes the area of an image as a PNG of bit depth 1, grey, set pixels black and clear
// ones white, each pixel as scale x scale. False when it cannot be made (an area of no
// pixels, or out of memory).
bool encode_png(const Image& image, Rect area, int scale, std::vector<uint8_t>& bytes);
inline bool encode_png(const Image& image, int scale, std::vector<uint8_t>& bytes) {
    return encode_png(image, image.bounds(), scale, bytes);
}
