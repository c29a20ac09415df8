// The drag of a shape: its band by XOR while dragged, its cells set at the release.
#include "tools/shape_tool.h"

#include <algorithm>
#include <climits>

#include "tools/drawing_style.h"

namespace {
ToolStyle style_of(const Shape& shape, bool takes_whole_image) {
    ToolStyle style;
    style.gesture = Gesture::Drag;
    style.pointer = shape.pointer;
    // 1 starts the drag on the left button alone, 0 on any button.
    style.start_buttons = shape.ends == ShapeEnds::Points ? 1 : 0;
    style.cell_held_to_image = shape.ends == ShapeEnds::Corners;
    style.takes_whole_image = takes_whole_image;
    return style;
}
}  // namespace

// The shape is kept by reference, so it must outlive the tool.
ShapeTool::ShapeTool(ToolContext page, const Shape& shape, uint8_t band_colour, bool takes_whole_image)
    : Tool(page, style_of(shape, takes_whole_image)), shape_(shape), band_colour_(band_colour) {}

// False leaves the mouse's limits as they were found, and the loop then doesn't reset them at the
// end.
bool ShapeTool::pointer_limits(int16_t& max_x, int16_t& max_y) const {
    if (shape_.ends != ShapeEnds::Corners) return false;
    // A corner reaches column 318 and row 186, a cell past the canvas's last ones.
    max_x = 636;
    max_y = 187;
    return true;
}

void ShapeTool::on_press(int x, int y) {
    anchor_x_ = x;
    anchor_y_ = y;
}

// Walks the shape twice: first for the bounds of its cells, which may pass the two ends, then to
// set them in an image of just that size. With cells from (2, 7) to (5, 9) the image is 4 x 3, and
// cell (5, 9) is set at (3, 2).
void ShapeTool::on_release(int x, int y) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    shape_.walk(anchor_x_, anchor_y_, x, y, [&](int cx, int cy) {
        left = std::min(left, cx);
        top = std::min(top, cy);
        right = std::max(right, cx);
        bottom = std::max(bottom, cy);
    });
    Image cells;
    // A walk that plots nothing leaves left above right; testing that first keeps the subtraction
    // from overflowing.
    if (left > right || !cells.create(right - left + 1, bottom - top + 1)) return;
    shape_.walk(anchor_x_, anchor_y_, x, y, [&](int cx, int cy) { cells.set(cx - left, cy - top, true); });
    lay_shape(page, cells, left, top);
}

// The loop calls this again with the same cell to remove the band, so the walk must depend on
// nothing but its ends.
void ShapeTool::draw_band(int x, int y) const {
    const BandReach reach = shape_.ends == ShapeEnds::Corners ? BandReach::OnePast : BandReach::Shown;
    the_mouse.hide();
    shape_.walk(anchor_x_, anchor_y_, x, y,
                [&](int cx, int cy) { xor_image_cell(page.view, cx, cy, band_colour_, reach); });
    the_mouse.show();
}

void run_shape(ToolContext page, const Shape& shape) {
    ShapeTool tool(page, shape);
    run_tool(tool);
}
