// Mirrors, quarter turns and inversion of a one-bit image, as a floating block is changed
// before it is laid down.
#pragma once
#include "image/image.h"

// Mirrors the image left to right (the leftmost column becomes the rightmost).
void mirror_left_right(Image& image);

// Flips the image top to bottom (the top row becomes the bottom one).
void flip_top_bottom(Image& image);

// Turns the image a quarter turn clockwise: a w x h image becomes h x w, its left column
// its top row. False (and the image left as it was) when the memory cannot be had.
bool turn_clockwise(Image& image);

// Swaps set and clear pixels.
void invert(Image& image);
