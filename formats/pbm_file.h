// Netpbm's raw bitmap (P4): "P4", the width and the height, then the rows, (width + 7) / 8
// bytes each, the leftmost pixel in bit 7, a set (black) pixel a 1 bit.
#pragma once
#include <cstdio>

#include "formats/image_format.h"
#include "image/image.h"

// The format's row: saved under ".PBM"; only written here (netpbm_file.h reads such files).
extern const ImageFormat PBM_FORMAT;

// Writes the image to a stream opened "wb". False, writing nothing, for an image of no pixels.
bool write_pbm(FILE* stream, const Image& image);
