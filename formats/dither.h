// A whole grey picture made one bit by each method a picture may want (row_dither.h): error
// diffusion (Floyd-Steinberg, Atkinson), ordered dithering (Bayer 4 x 4 and 8 x 8) and a
// plain threshold, after the grey's brightness and contrast are set.
#pragma once

#include "formats/grey_image.h"
#include "formats/row_dither.h"
#include "image/image.h"

// The method's name as a person reads it ("Floyd-Steinberg", "ordered 4 x 4", ...).
const char* dither_method_name(DitherMethod method);

// Turns grey into a one-bit image by the method. False when out of memory. Grey of no
// pixels gives an empty image. Floyd-Steinberg and the threshold are grey_to_image's.
bool dither_grey(const GreyImage& grey, const ToneOptions& tone, Image& image);
