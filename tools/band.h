// Bands: image cells drawn on the screen by XOR over the canvas, so that drawing them a
// second time takes them back and nothing under them needs keeping.
#pragma once
#include <cstdint>
#include <utility>

#include "canvas/view.h"
#include "device/screen.h"

// The colour of a region's ring and a block's outline.
constexpr uint8_t OUTLINE_COLOUR = 32;

// Where a band of image cells may be drawn on the screen: only over shown pixels, or also
// one cell past the canvas's right and bottom (a ring's far side at the document's edge).
enum class BandReach { Shown, OnePast };

// Draws an image cell on the screen by XOR in the colour when the view shows it there.
void xor_image_cell(const View& view, int x, int y, uint8_t colour, BandReach reach);

// Calls plot(x, y) for each cell of the ring through two opposite corner cells, in the
// order and with the repeats that drawing it by XOR relies on.
template <typename Plot>
void walk_ring(int x1, int y1, int x2, int y2, Plot plot) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    walk_line(x1, y1, x2, y1, 1, plot);
    walk_line(x1, y2, x2, y2, 1, plot);
    walk_line(x1, y1 + 1, x1, y2 - 1, 1, plot);
    walk_line(x2, y1 + 1, x2, y2 - 1, 1, plot);
}

// Draws the ring through two image cells on the screen by XOR, pointer hidden.
void xor_image_ring(const View& view, int x1, int y1, int x2, int y2, uint8_t colour, BandReach reach);

// Draws by XOR the outline of a width x height block of cells with its top-left cell at the
// image pixel (x, y).
void xor_block_outline(const View& view, int x, int y, int width, int height);
