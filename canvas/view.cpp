// The view's mapping and its painting straight into the framebuffer.
#include "canvas/view.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"
#include "canvas/look.h"
#include "device/mouse.h"
#include "device/screen.h"

// Maps screen positions to image pixels and back, and paints the shown cells as zoom-sized
// squares. The origin, the zoom and the document's size decide what is shown, and both pixel_at
// and the painting keep to that part. moves_to and move_to share held_inside, so the question and
// the move agree. paint and xor_cell_look both take a clear cell's pixels from clear_pixel, which
// lets the XOR match what was painted.
int View::columns() const { return std::max(0, std::min(cells_wide(), document_->width() - origin_x_)); }
int View::rows() const { return std::max(0, std::min(cells_high(), document_->height() - origin_y_)); }

bool View::pixel_at(int screen_x, int screen_y, int& image_x, int& image_y) const {
    // Division rounds towards zero, so without this test -1 / 2 = 0 would pass for the first
    // column.
    if (screen_x < 0 || screen_y < 0) return false;
    const int column = screen_x / zoom_;
    const int row = screen_y / zoom_;
    if (column >= columns() || row >= rows()) return false;
    image_x = origin_x_ + column;
    image_y = origin_y_ + row;
    return true;
}

void View::held_inside(int& x, int& y) const {
    // The upper limit is applied first and 0 last: a document 100 wide in a view of 159 gives a
    // limit of -59, which then becomes 0.
    x = std::max(0, std::min(x, document_->width() - cells_wide()));
    y = std::max(0, std::min(y, document_->height() - cells_high()));
}

bool View::moves_to(int x, int y) const {
    held_inside(x, y);
    return x != origin_x_ || y != origin_y_;
}

bool View::move_to(int x, int y) {
    held_inside(x, y);
    if (x == origin_x_ && y == origin_y_) return false;
    origin_x_ = x;
    origin_y_ = y;
    return true;
}

void View::paint(Rect area) const {
    // Cutting the area to the shown cells keeps every write below inside the canvas, so the loops
    // need no bounds tests.
    area = intersect(area, shown());
    if (area.empty() || framebuffer == nullptr) return;
    const int z = zoom_;
    const Document& document = *document_;
    const LookColours colours = look_colours();
    the_mouse.hide();
    for (int iy = area.y; iy < area.y + area.height; ++iy) {
        uint8_t* top = framebuffer + screen_y(iy) * SCREEN_WIDTH;
        for (int ix = area.x; ix < area.x + area.width; ++ix) {
            const int sx = screen_x(ix);
            const int level = document.level(ix, iy);
            const bool set = level != 0;
            const uint8_t fill = set                    ? level_colour(level, document.levels())
                                 : under_onion(ix, iy)  ? ONION_COLOUR
                                 : trace_.get(ix, iy)   ? TRACE_COLOUR
                                                        : colours.clear;
            for (int dy = 0; dy < z; ++dy) std::memset(top + dy * SCREEN_WIDTH + sx, fill, z);
            if (set) continue;
            top[sx] = colours.grid;
            if (grid_ == 0 && guide_height_ == 0) continue;
            // The guides lie along a cell's top row and left column.
            for (int d = 0; d < z; ++d) {
                top[sx + d] = clear_pixel(ix, iy, d, 0);
                top[d * SCREEN_WIDTH + sx] = clear_pixel(ix, iy, 0, d);
            }
        }
    }
    the_mouse.show();
}

uint8_t View::clear_pixel(int x, int y, int dx, int dy) const {
    if (guide_height_ > 0) {
        // At height 64 the line runs down the left of column 131 and along the top of row 64, the
        // first pixels outside 131 x 64.
        const bool right = x == SCREEN_GUIDE_WIDTH && y >= 0 && y <= guide_height_ && dx == 0;
        const bool below = y == guide_height_ && x >= 0 && x <= SCREEN_GUIDE_WIDTH && dy == 0;
        if (right || below) return SCREEN_GUIDE_COLOUR;
    }
    // At zoom 1 a line would cover whole cells, so none is drawn.
    if (grid_ > 0 && zoom_ >= 2 && ((x % grid_ == 0 && dx == 0) || (y % grid_ == 0 && dy == 0))) return GRID_LINE_COLOUR;
    const LookColours colours = look_colours();
    return dx == 0 && dy == 0   ? colours.grid
           : under_onion(x, y) ? ONION_COLOUR
           : trace_.get(x, y)  ? TRACE_COLOUR
                               : colours.clear;
}

bool View::under_onion(int x, int y) const {
    if (!onion_) return false;
    // The first frame gives -1 and has nothing beneath it.
    const int before = document_->current_frame() - 1;
    return before >= 0 && document_->frame_level(before, x, y) != 0;
}

// The mask is the clear colour XOR the ink: with clear 8 and ink 1 it is 9, and 8 ^ 9 = 1, then 1
// ^ 9 = 8. The guides, onion skin, trace and look must stay the same between the two calls, or the
// second does not restore the cell.
void View::xor_cell_look(int x, int y) const {
    if (!shown().contains(x, y) || framebuffer == nullptr) return;
    uint8_t* top = framebuffer + screen_y(y) * SCREEN_WIDTH + screen_x(x);
    for (int dy = 0; dy < zoom_; ++dy)
        for (int dx = 0; dx < zoom_; ++dx)
            top[dy * SCREEN_WIDTH + dx] ^= static_cast<uint8_t>(clear_pixel(x, y, dx, dy) ^ look_colours().ink);
}

void View::paint_all() const {
    if (framebuffer == nullptr) return;
    the_mouse.hide();
    // paint reaches whole shown cells only; at zoom 8 they take 39 * 8 = 312 of the 318 columns,
    // and the rest has to be blanked here.
    std::memset(framebuffer, BLANK_COLOUR, static_cast<size_t>(SCREEN_WIDTH) * CANVAS_HEIGHT);
    paint(shown());
    the_mouse.show();
}
