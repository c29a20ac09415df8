// Flood fill: a span fill over the document with its pending points on a PointStack.
#include "tools/fill.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "canvas/view.h"
#include "device/mouse.h"
#include "image/connected.h"
#include "image/pattern.h"
#include "tools/drawing_style.h"
#include "tools/placement.h"

int16_t PointStack::push(int x, int y) {
    if (count_ == capacity_) {
        const long capacity = capacity_ == 0 ? 1024 : capacity_ * 2;
        std::unique_ptr<Point[]> grown(new (std::nothrow) Point[capacity]);
        if (!grown) return 0;
        if (count_ > 0) std::memcpy(grown.get(), points_.get(), sizeof(Point) * count_);
        points_ = std::move(grown);
        capacity_ = capacity;
    }
    points_[count_++] = Point{x, y};
    return 1;
}

int16_t PointStack::pop(int& x, int& y) {
    if (count_ == 0) return 0;
    --count_;
    x = points_[count_].x;
    y = points_[count_].y;
    return 1;
}

namespace {
// Gives a run of pixels like the seed one point, for the first of its pixels seen.
bool test_neighbour(const Image& image, PointStack& stack, int nx, int ny, bool c, bool& armed) {
    if (ny < 0 || ny >= image.height() || image.get(nx, ny) != c) {
        armed = true;
    } else if (armed) {
        armed = false;
        if (stack.push(nx, ny) == 0) return false;
    }
    return true;
}
}  // namespace

bool flood_fill(Document& document, PointStack& stack, int x0, int y0) {
    const Image& image = document.image();
    if (!image.bounds().contains(x0, y0)) return true;
    const bool c = image.get(x0, y0);
    if (stack.push(x0, y0) == 0) return false;
    bool whole = true;
    int x, y;
    while (stack.pop(x, y) == 1) {
        bool above = true, below = true;
        int cx = x;
        for (; cx < image.width() && image.get(cx, y) == c; ++cx) {
            whole &= test_neighbour(image, stack, cx, y - 1, c, above);
            whole &= test_neighbour(image, stack, cx, y + 1, c, below);
        }
        const int right = cx;
        above = below = true;
        for (cx = x - 1; cx >= 0 && image.get(cx, y) == c; --cx) {
            whole &= test_neighbour(image, stack, cx, y - 1, c, above);
            whole &= test_neighbour(image, stack, cx, y + 1, c, below);
        }
        if (right > cx + 1) document.fill(Rect{cx + 1, y, right - cx - 1, 1}, !c);
    }
    return whole;
}

namespace {
// The fill at a pixel and at its mirror images: a clear pixel's region gets the pattern's
// ink, a set pixel's region is cleared (in grey: a region of another level than the pen's
// gets the pen's, one of the pen's level is cleared). Every region is found in the image as it was before
// any of them changed, so a region that is its own mirror image is filled once.
void fill_with_style(ToolContext page, int x, int y) {
    const DrawingStyle& style = drawing_style();
    if (style.pattern == SOLID_PATTERN && style.symmetry == Symmetry::Off && !page.document.grey()) {
        PointStack stack;
        flood_fill(page.document, stack, x, y);
        return;
    }
    MirrorPlace places[4];
    const int count = mirror_places(style.symmetry, page.document.width(), page.document.height(), Rect{x, y, 1, 1}, places);
    struct Found {
        Image region;
        Rect area;
        bool clear;
    } found[4];
    // In grey a region is the pixels of the start pixel's level joined to it: found in a
    // picture of where that level is.
    const Document& document = page.document;
    for (int i = 0; i < count; ++i) {
        const Rect at = places[i].rect;
        const int level = document.level(at.x, at.y);
        found[i].clear = level != document.pen_level();
        bool found_before = false;
        for (int j = 0; j < i; ++j) {
            const Rect& a = found[j].area;
            found_before |= a.contains(at.x, at.y) && found[j].region.get(at.x - a.x, at.y - a.y);
        }
        if (found_before) continue;
        if (document.grey()) {
            const Image mask = document.level_mask(level);
            if (!mask.empty()) found[i].region = connected_region(mask, at.x, at.y, Neighbours::Sides, &found[i].area);
        } else {
            found[i].region = connected_region(document.image(), at.x, at.y, Neighbours::Sides, &found[i].area);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (found[i].region.empty()) continue;
        if (found[i].clear) {
            mask_by_pattern(found[i].region, found[i].area.x, found[i].area.y, style.pattern);
            page.document.paste(found[i].region, found[i].area.x, found[i].area.y, PasteMode::Ink);
        } else {
            // Set, then flipped: the region's pixels cleared.
            page.document.paste(found[i].region, found[i].area.x, found[i].area.y, PasteMode::Xor);
        }
    }
}

// A point pick: a click over a cell toggles the region connected to it.
class FillTool final : public BlockPlacement {
public:
    explicit FillTool(ToolContext page) : BlockPlacement(page, 0, 0, &FillPointer) {}
    void on_release(int x, int y) override {
        // Over the canvas beyond the image's edge a click does nothing; one beside the
        // canvas's cells (the margin, the status bar) starts at the nearest shown pixel.
        const bool beyond_image = (x >= page.document.width() || y >= page.document.height()) &&
                                  x - page.view.origin_x() < page.view.cells_wide() &&
                                  y - page.view.origin_y() < page.view.cells_high();
        if (beyond_image || page.view.columns() <= 0 || page.view.rows() <= 0) return;
        const Rect shown = page.view.shown();
        x = std::clamp(x, shown.x, shown.x + shown.width - 1);
        y = std::clamp(y, shown.y, shown.y + shown.height - 1);
        fill_with_style(page, x, y);
        page.view.paint_all();
    }
};
}  // namespace

void fill_tool(Page& page) {
    FillTool fill(tool_context(page));
    run_tool(fill);
}
