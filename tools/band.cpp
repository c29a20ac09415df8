// Bands of image cells drawn by XOR over the canvas.
#include "tools/band.h"

#include "canvas/canvas.h"
#include "device/mouse.h"

// Puts single cells on the screen by XOR, and builds rings and block outlines from them. Each cell
// of a ring passes through the same clipping here, so a second call with the same arguments over
// an unmoved view takes off exactly what the first one drew.
void xor_image_cell(const View& view, int x, int y, uint8_t colour, BandReach reach) {
    const int column = x - view.origin_x();
    const int row = y - view.origin_y();
    if (column < 0 || row < 0) return;
    if (reach == BandReach::Shown && (column >= view.columns() || row >= view.rows())) return;
    if (reach == BandReach::OnePast && (column > view.cells_wide() || row > view.cells_high())) return;
    const int zoom = view.zoom();
    draw_cell(static_cast<int16_t>(column * zoom), static_cast<int16_t>(row * zoom), zoom, colour, DRAW_XOR);
}

void xor_image_ring(const View& view, int x1, int y1, int x2, int y2, uint8_t colour, BandReach reach) {
    the_mouse.hide();
    walk_ring(x1, y1, x2, y2, [&](int x, int y) { xor_image_cell(view, x, y, colour, reach); });
    the_mouse.show();
}

// The far side lies one past the block: at x 10 and width 3 the block covers columns 10 to 12 and
// the ring runs through 10 and 13, hence OnePast.
void xor_block_outline(const View& view, int x, int y, int width, int height) {
    xor_image_ring(view, x, y, x + width, y + height, OUTLINE_COLOUR, BandReach::OnePast);
}
