// Doubling and halving a one-bit image, as a floating block is scaled before it is laid down.
#pragma once
#include "image/image.h"

// Each pixel becomes 2 x 2. False (and the image left as it was) when the doubled size does
// not fit an image or its memory cannot be had.
bool double_size(Image& image);

// Each 2 x 2 of pixels becomes one, set where at least two of the four are (an odd last
// column or row counts its missing pixels as clear). False (and left as it was) when the
// memory cannot be had.
bool halve_size(Image& image);
