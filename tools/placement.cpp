// Block placement: the outline by XOR at the pointer's cell, dropped by a click.
#include "tools/placement.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "tools/band.h"

namespace {
ToolStyle placement_style(const PointerShape* pointer, bool turns_pages) {
    ToolStyle style;
    style.gesture = Gesture::Place;
    style.pointer = pointer;
    style.turns_pages = turns_pages;
    return style;
}
}  // namespace

BlockPlacement::BlockPlacement(ToolContext page, int width, int height, const PointerShape* pointer, bool turns_pages)
    : Tool(page, placement_style(pointer, turns_pages)), width_(width), height_(height) {}

// Mouse x counts two units to a screen column, so the width is doubled and the height is not: a 20
// x 10 block at zoom 4 gives 476 and 147. A block larger than the canvas gives 0, which pins it to
// the left or top edge.
bool BlockPlacement::pointer_limits(int16_t& max_x, int16_t& max_y) const {
    const int zoom = page.view.zoom();
    max_x = static_cast<int16_t>(std::max(0, 636 - 2 * width_ * zoom));
    max_y = static_cast<int16_t>(std::max(0, 187 - height_ * zoom));
    return true;
}

// Reached only by a click; after Esc or a page key x and y keep their earlier values.
void BlockPlacement::on_release(int at_x, int at_y) {
    x = at_x;
    y = at_y;
}

void BlockPlacement::draw_band(int at_x, int at_y) const { xor_block_outline(page.view, at_x, at_y, width_, height_); }
