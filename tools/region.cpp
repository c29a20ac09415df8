// Rubber-band region picking and block placement over the document, drawn on the screen
// with XOR so a second drawing removes the first.
#include "tools/region.h"

#include <algorithm>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/title.h"
#include "device/mouse.h"
#include "tools/placement.h"
#include "tools/shape_tool.h"

int16_t snap(int zoom, int16_t v) { return static_cast<int16_t>(v - v % zoom); }

namespace {
// The area a pick from the anchor to the far corner takes: it ends before the far corner's
// cell, and is cut at the document's edges.
Rect picked_area(const Document& document, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Rect area = intersect(Rect{x1, y1, x2 - x1, y2 - y1}, document.bounds());
    if (area.empty()) area = Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
    return area;
}

const Shape REGION_RING = {&SelectPointer, ShapeEnds::Corners,
                           [](int x1, int y1, int x2, int y2, const CellPlot& plot) { walk_ring(x1, y1, x2, y2, plot); }};

// A region pick: the ring of a box, in the outline colour, with the region's size in the
// title while it is dragged; it picks instead of drawing, and Ctrl+A picks everything.
class RegionPick final : public ShapeTool {
public:
    explicit RegionPick(ToolContext page) : ShapeTool(page, REGION_RING, OUTLINE_COLOUR, true) {}
    void on_move(int x, int y) override {
        const Rect a = picked_area(page.document, anchor_x_, anchor_y_, x, y);
        title_note_region(page.page, a.width, a.height);
    }
    void on_release(int x, int y) override {
        area = picked_area(page.document, anchor_x_, anchor_y_, x, y);
        title_note_region(page.page, -1, 0);
    }
    void on_whole_image() override {
        area = picked_area(page.document, 0, 0, page.document.width(), page.document.height());
        title_note_region(page.page, -1, 0);
    }
    void on_cancel() override { title_note_region(page.page, -1, 0); }

    Rect area;
};
}  // namespace

int16_t pick_region(Page& page, Rect& area) {
    RegionPick pick(tool_context(page));
    if (run_tool(pick) == ToolEnd::Cancelled) return 1;
    area = pick.area;
    return 0;
}

int16_t pick_region_or_all(Page& page, Rect& area) { return pick_region(page, area); }

RegionCapture pick_and_capture(Page& page, CapturedRegion& r, bool stacked) {
    if (pick_region(page, r.area) == 1) return RegionCapture::Cancelled;
    r.block = stacked ? page.document().copy_stacked(r.area) : page.document().copy_bits(r.area);
    if (!r.area.empty() && r.block.empty()) return RegionCapture::NoRoom;
    return RegionCapture::Captured;
}

int16_t place_block(Page& page, int& x, int& y, int width, int height) {
    BlockPlacement placement(tool_context(page), width, height);
    if (run_tool(placement) == ToolEnd::Cancelled) return 1;
    x = placement.x;
    y = placement.y;
    return 0;
}

void outline_cells(int zoom, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    the_mouse.hide();
    draw_cell_line(zoom, x1, y1, x2, y1, colour, mode);
    draw_cell_line(zoom, x1, y2, x2, y2, colour, mode);
    draw_cell_line(zoom, x1, static_cast<int16_t>(y1 + zoom), x1, static_cast<int16_t>(y2 - zoom), colour, mode);
    draw_cell_line(zoom, x2, static_cast<int16_t>(y1 + zoom), x2, static_cast<int16_t>(y2 - zoom), colour, mode);
    the_mouse.show();
}

void draw_cell_line(int zoom, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode) {
    walk_line(snap(zoom, x1), snap(zoom, y1), snap(zoom, x2), snap(zoom, y2), zoom, [&](int x, int y) {
        draw_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), zoom, colour, mode);
    });
}
