// The thumbnailer: veldor --thumbnail IN OUT [--size N], a PNG picture of an image for a
// file manager, scaled by whole factors only so that its pixels stay crisp.
#pragma once
#include "image/image.h"

// The size a file manager asks for when none is given (its "normal" thumbnails).
constexpr long THUMBNAIL_DEFAULT_SIZE = 128;
constexpr long THUMBNAIL_MAX_SIZE = 4096;

// How an image becomes a thumbnail of at most size x size: each pixel drawn as factor x
// factor, or (for an image larger than the size) each divisor x divisor block as one pixel.
// One of the two is always 1.
struct ThumbnailScale {
    long factor = 1;
    long divisor = 1;
};

// The largest whole factor that fits, or the smallest whole divisor that does.
ThumbnailScale thumbnail_scale(long width, long height, long size);

// Shrinks an image by a whole divisor: a pixel of the result is set when any pixel of its
// block is, so that thin lines stay in the picture. The last blocks may be partial. Empty
// when out of memory.
Image reduce_image(const Image& image, long divisor);

// The command: argv[1] is "--thumbnail". Returns the exit code: 0 written, 1 the image
// could not be read or the picture written, 2 bad arguments.
int thumbnail_main(int argc, char** argv);
