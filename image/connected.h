// The pixels connected to one: the shape a click on its ink picks up, the region a fill covers.
#pragma once
#include "image/image.h"

// Which neighbours join a region: those sharing a side, or those sharing a side or a corner.
enum class Neighbours { Sides, SidesAndCorners };

// The pixels like the one at (x, y) (set, or clear) that are connected to it through such
// pixels, as an image over the rectangle they take (its pixels of the region set), and that
// rectangle in *area. Empty, *area too, when (x, y) lies outside or the memory cannot be had.
Image connected_region(const Image& image, int x, int y, Neighbours neighbours, Rect* area);

// The ink connected to the set pixel (x, y) across sides or corners: one shape of a sheet
// without the shapes beside it. Empty, *area too, when (x, y) is clear or outside.
Image connected_ink(const Image& image, int x, int y, Rect* area);
