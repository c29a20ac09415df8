// The ellipse tool: the ellipse of the box whose corners are a press and its release, the
// band while dragging the ellipse itself and the box's size in the title.
#include <algorithm>
#include <cstdlib>

#include "canvas/title.h"
#include "device/mouse.h"
#include "image/ellipse.h"
#include "tools/drawing_style.h"
#include "tools/shape_tool.h"
#include "tools/shape_tools.h"

namespace {

// Draws the ellipse into an image of its own and plots the set pixels, each once, so an XOR band
// does not cancel itself. Both corners belong to the box, hence the + 1: corners at 14 and 10 give
// a width of 5 starting at 10, whichever was pressed first.
void walk_ellipse(int x1, int y1, int x2, int y2, bool filled, const CellPlot& plot) {
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const Image shape = filled ? ellipse_filled(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1)
                               : ellipse_outline(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            if (shape.get(x, y)) plot(left + x, top + y);
}

const Shape ELLIPSE = {&BoxPointer, ShapeEnds::Corners, [](int x1, int y1, int x2, int y2, const CellPlot& plot) {
                           walk_ellipse(x1, y1, x2, y2, false, plot);
                       }};
const Shape FILLED_ELLIPSE = {&BoxPointer, ShapeEnds::Corners,
                              [](int x1, int y1, int x2, int y2, const CellPlot& plot) {
                                  walk_ellipse(x1, y1, x2, y2, true, plot);
                              }};

// Adds the box's size in the title to a shape drag. The filled or outline shape is chosen when the
// tool is built, so it holds for that whole run.
class EllipseTool final : public ShapeTool {
public:
    explicit EllipseTool(ToolContext page) : ShapeTool(page, drawing_style().filled ? FILLED_ELLIPSE : ELLIPSE) {}
    void on_move(int x, int y) override { title_note_region(page.page, std::abs(x - anchor_x_) + 1, std::abs(y - anchor_y_) + 1); }
    void on_release(int x, int y) override {
        // The size note is replaced before the base class finishes the shape; a cancel does the
        // same.
        title_note_region(page.page, -1, 0);
        ShapeTool::on_release(x, y);
    }
    void on_cancel() override { title_note_region(page.page, -1, 0); }
};

}  // namespace

void ellipse_tool(Page& page) {
    EllipseTool tool(tool_context(page));
    run_tool(tool);
}
