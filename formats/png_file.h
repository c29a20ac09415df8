// PNG files through libpng: the rows as grey, any colour type read, one-bit images written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/image_format.h"
#include "formats/image_rows.h"
#include "image/image.h"

// The largest PNG read: a side, and the pixels in all.
constexpr long PNG_MAX_SIDE = 16384;
constexpr long PNG_MAX_PIXELS = 64000000;

// The format's row. Its reader takes any colour type, depth or interlacing, refuses a broken
// file or one over the limits (GROB_REFUSED), and keeps its memory within what the limits
// need; its writer makes one-bit grey files, set pixels black, and takes a scale.
extern const ImageFormat PNG_FORMAT;

// The PNG signature's length.
constexpr int PNG_SIGNATURE_BYTES = 8;
bool is_png_signature(const uint8_t bytes[PNG_SIGNATURE_BYTES]);

// Encodes the area of an image as a PNG of bit depth 1, grey, set pixels black and clear
// ones white, each pixel as scale x scale. False when it cannot be made (an area of no
// pixels, or out of memory).
bool encode_png(const Image& image, Rect area, int scale, std::vector<uint8_t>& bytes);
inline bool encode_png(const Image& image, int scale, std::vector<uint8_t>& bytes) {
    return encode_png(image, image.bounds(), scale, bytes);
}
