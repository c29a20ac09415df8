// Grey images as one-bit planes stacked in one image. A grey image of 4 levels has 2 planes
// and one of 8 levels has 3; a pixel's level is its bits read down the planes, the top
// plane's the most significant. The stacked image is the planes' width and their heights
// added, the top plane first: what a grey GROB holds and what a one-bit editor shows as the
// planes one under the other. Level 0 is white (no bit set), the highest black.
#pragma once
#include <cstdint>

#include "image/image.h"

// The planes of 2, 4 or 8 levels (1, 2 or 3); 0 for any other number of levels.
int grey_planes_for_levels(int levels);

// The number of levels of 1, 2 or 3 planes (2, 4 or 8).
inline int grey_levels_for_planes(int planes) { return 1 << planes; }

// The level of the pixel at (x, y) of the grey image held stacked (its height is the
// stacked image's divided by the planes); 0 outside it.
int grey_level(const Image& stacked, int planes, int x, int y);

// Sets the pixel at (x, y) of the grey image held stacked to the level (its low bits, one
// a plane); writes outside the grey image are ignored.
void set_grey_level(Image& stacked, int planes, int x, int y, int level);

// The 8-bit grey of a level, evenly spaced: 255 for level 0, 0 for the highest, rounded.
uint8_t grey_shade(int level, int levels);

// The level whose shade is nearest the 8-bit grey (0 white .. 255 black is 255 .. 0).
int grey_level_of_shade(int shade, int levels);

// The level a one-bit pixel becomes in a grey image (set: the highest, clear: 0), and the
// bit a level becomes back in one bit (set where it is at least half the highest).
inline int grey_level_of_bit(bool on, int levels) { return on ? levels - 1 : 0; }
inline bool grey_bit_of_level(int level, int levels) { return 2 * level >= levels - 1 && level > 0; }
