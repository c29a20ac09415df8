// Rubber-band region picking and block placement, drawn with XOR so a second drawing
// removes the first.
#include "tools/region.h"

#include <utility>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "device/console.h"
#include "device/mouse.h"

int16_t snap(int16_t v) { return static_cast<int16_t>(v - v % zoom); }

void wait_for_release() {
    for (;;) {
        the_mouse.poll();
        if (the_mouse.buttons() == 0) return;
        update_readout();
        if (key_waiting() && read_key() == 0) read_key();  // an extended key goes whole
    }
}

int16_t drag_ring(int16_t& anchor_x, int16_t& anchor_y, int16_t& end_x, int16_t& end_y, uint8_t colour) {
    int16_t previous_x = NO_OUTLINE, previous_y = NO_OUTLINE;
    bool anchored = false;
    for (;;) {
        update_readout();
        if (key_waiting() && read_key() == KEY_ESC) {
            if (anchored && previous_x != NO_OUTLINE) {
                outline_cells(anchor_x, anchor_y, previous_x, previous_y, colour, DRAW_XOR);
            }
            wait_for_release();
            return 1;
        }
        the_mouse.poll();
        int16_t px = snap(static_cast<int16_t>(the_mouse.x() / 2));
        int16_t py = snap(the_mouse.y());
        if (anchored) follow_pointer_with_ring(anchor_x, anchor_y, px, py, previous_x, previous_y, colour);
        if (the_mouse.buttons() != 0 && !anchored) {
            anchored = true;
            anchor_x = px;
            anchor_y = py;
        }
        if (the_mouse.buttons() == 0 && anchored) {
            end_x = previous_x;
            end_y = previous_y;
            outline_cells(anchor_x, anchor_y, previous_x, previous_y, colour, DRAW_XOR);
            return 0;
        }
    }
}

int16_t pick_region(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
    the_mouse.set_x_range(0, 636);
    the_mouse.set_y_range(0, 187);
    the_mouse.set_pointer(SelectPointer, 0, 0);
    bool cancelled = drag_ring(x1, y1, x2, y2, OUTLINE_COLOUR) == 1;
    if (!cancelled) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
    }
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    return cancelled ? 1 : 0;
}

RegionCapture pick_and_capture(CapturedRegion& r) {
    if (pick_region(r.x1, r.y1, r.x2, r.y2) == 1) return RegionCapture::Cancelled;
    r.size = {static_cast<int16_t>((r.x2 - r.x1) / zoom), static_cast<int16_t>((r.y2 - r.y1) / zoom)};
    r.cells = take_cell_buffer(r.size);
    if (r.cells == nullptr) return RegionCapture::NoRoom;
    capture_cells(r.x1, r.y1, r.size, r.cells);
    return RegionCapture::Captured;
}

void follow_pointer_with_ring(int16_t anchor_x, int16_t anchor_y, int16_t px, int16_t py, int16_t& previous_x,
                              int16_t& previous_y, uint8_t colour) {
    if (px == previous_x && py == previous_y) return;
    if (previous_x != NO_OUTLINE && previous_y != NO_OUTLINE) {
        outline_cells(anchor_x, anchor_y, previous_x, previous_y, colour, DRAW_XOR);
    }
    previous_x = px;
    previous_y = py;
    outline_cells(anchor_x, anchor_y, previous_x, previous_y, colour, DRAW_XOR);
}

int16_t place_block(int16_t& x, int16_t& y, int16_t w, int16_t h) {
    the_mouse.set_x_range(0, static_cast<int16_t>(636 - 2 * w));
    the_mouse.set_y_range(0, static_cast<int16_t>(187 - h));
    int16_t previous_x = NO_OUTLINE, previous_y = NO_OUTLINE;
    bool pressed = false;
    bool cancelled = false;
    bool finished = false;
    while (!finished) {
        update_readout();
        if (key_waiting() && read_key() == KEY_ESC) {
            cancelled = true;
            finished = true;
        }
        the_mouse.poll();
        int16_t px = snap(static_cast<int16_t>(the_mouse.x() / 2));
        int16_t py = snap(the_mouse.y());
        if (px != previous_x || py != previous_y) {
            if (previous_x != NO_OUTLINE && previous_y != NO_OUTLINE) {
                outline_cells(previous_x, previous_y, static_cast<int16_t>(previous_x + w),
                              static_cast<int16_t>(previous_y + h), OUTLINE_COLOUR, DRAW_XOR);
            }
            previous_x = px;
            previous_y = py;
            outline_cells(previous_x, previous_y, static_cast<int16_t>(previous_x + w),
                          static_cast<int16_t>(previous_y + h), OUTLINE_COLOUR, DRAW_XOR);
        }
        if (the_mouse.buttons() != 0 && !pressed) pressed = true;
        if (pressed && the_mouse.buttons() == 0) {
            x = previous_x;
            y = previous_y;
            finished = true;
        }
    }
    outline_cells(previous_x, previous_y, static_cast<int16_t>(previous_x + w), static_cast<int16_t>(previous_y + h),
                  OUTLINE_COLOUR, DRAW_XOR);
    if (cancelled) wait_for_release();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    return cancelled ? 1 : 0;
}

void outline_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    the_mouse.hide();
    draw_cell_line(x1, y1, x2, y1, colour, mode);
    draw_cell_line(x1, y2, x2, y2, colour, mode);
    draw_cell_line(x1, static_cast<int16_t>(y1 + zoom), x1, static_cast<int16_t>(y2 - zoom), colour, mode);
    draw_cell_line(x2, static_cast<int16_t>(y1 + zoom), x2, static_cast<int16_t>(y2 - zoom), colour, mode);
    the_mouse.show();
}

void draw_cell_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode) {
    walk_line(snap(x1), snap(y1), snap(x2), snap(y2), zoom, [&](int x, int y) {
        draw_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), colour, mode);
    });
}
