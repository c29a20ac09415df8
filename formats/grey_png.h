// Grey images as 8-bit grey PNG files: a stacked image of N planes (image/grey_planes.h)
// written through libpng, level 0 white and the highest black, the levels evenly spaced.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/image.h"

// Writes the grey image held stacked in planes (1 to 3; the stacked height a multiple of
// them) as an 8-bit grey PNG to the stream, each pixel as scale x scale, a row at a time:
// true when the whole file was made.
bool write_grey_png(FILE* out, const Image& stacked, int planes, int scale = 1);

// The same file as bytes in memory: true with the bytes, false (and none) when it cannot
// be made or the memory cannot be had.
bool encode_grey_png(const Image& stacked, int planes, std::vector<uint8_t>& bytes, int scale = 1);
