// The sixteen 8 x 8 patterns that drawing can lay down instead of solid ink, tiled from the
// image's top-left: solid, the grey steps of an ordered dither and a few hatches.
#pragma once
#include <cstdint>

#include "image/image.h"

constexpr int PATTERN_COUNT = 16;
// Pattern 0: every pixel ink.
constexpr int SOLID_PATTERN = 0;
// Patterns 1 to 11 are the dither's grey steps of 1/16 to 11/16 (6/16 is pattern 6; 8/16 is
// the checker); then horizontal lines, vertical lines and the two diagonals.
constexpr int FIRST_GREY_PATTERN = 1;
constexpr int GREY_STEPS = 11;

// The pattern's eight rows, the top one first, the leftmost pixel in each byte's top bit.
const uint8_t* pattern_rows(int pattern);

// Whether the pattern, tiled from the image's top-left, has ink at image pixel (x, y).
inline bool pattern_ink(int pattern, int x, int y) {
    return (pattern_rows(pattern)[y & 7] >> (7 - (x & 7))) & 1;
}

// The pattern after or before this one, going round.
int next_pattern(int pattern);
int previous_pattern(int pattern);

// Clears the shape's pixels where the pattern has no ink; the shape lies with its top-left
// at (x, y) of the image that the pattern is tiled over.
void mask_by_pattern(Image& shape, int x, int y, int pattern);
