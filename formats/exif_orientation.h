// A JPEG's EXIF orientation: the tag read from its APP1 segment, and rows put in place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/picture_rows.h"

// The orientation (1 to 8, as EXIF numbers them) that an APP1 segment's data (from its
// "Exif" on) states, or 1 when it states none, or is broken.
int exif_orientation(const uint8_t* data, size_t count);

// Whether an orientation turns the picture a quarter, so its width and height swap.
inline bool orientation_swaps_sides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Puts row y of a stored picture of width x height where the orientation shows it, in a
// canvas of the shown size.
void place_oriented_row(int orientation, long width, long height, long y, const uint16_t* row, GreyCanvas& canvas);
