// Line and box: press at one end, drag, release at the other; Esc cancels. The band is
// drawn on the screen; the result goes into the document, cut at its edges.
#include "tools/line_box.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/view.h"
#include "device/console.h"
#include "device/mouse.h"
#include "tools/region.h"

namespace {
enum class LineState { Waiting, Dragging, Finished };

// Draws the line's band of image cells on the screen by XOR, with the pointer hidden.
void xor_band(int ax, int ay, int bx, int by) {
    the_mouse.hide();
    walk_line(ax, ay, bx, by, 1, [](int x, int y) { xor_image_cell(x, y, BAND_COLOUR, BandReach::Shown); });
    the_mouse.show();
}

// The area two corner cells span, both included, and a cell more on every side (a box
// released on its start cell reaches the cells above and below it).
Rect span(int x1, int y1, int x2, int y2) {
    return Rect{std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::abs(x2 - x1) + 3, std::abs(y2 - y1) + 3};
}
}  // namespace

void line_tool() {
    the_mouse.set_pointer(LinePointer, 0, 0);
    LineState state = LineState::Waiting;
    int anchor_x = 0, anchor_y = 0;
    int band_x = NO_BAND, band_y = NO_BAND;
    bool done = false;
    while (!done) {
        update_readout();
        if (take_tool_key() == KEY_ESC) done = true;
        the_mouse.poll();
        if (state == LineState::Waiting && the_mouse.buttons() == 1) {
            anchor_x = the_view.column_at(the_mouse.x() / 2);
            anchor_y = the_view.row_at(the_mouse.y());
            state = LineState::Dragging;
        }
        the_mouse.poll();
        if (state == LineState::Dragging && the_mouse.buttons() == 0) {
            int end_x = the_view.column_at(the_mouse.x() / 2);
            int end_y = the_view.row_at(the_mouse.y());
            state = LineState::Finished;
            done = true;
            if (band_x != NO_BAND && band_y != NO_BAND) xor_band(anchor_x, anchor_y, band_x, band_y);
            walk_line(anchor_x, anchor_y, end_x, end_y, 1, [](int x, int y) { the_document.set(x, y, true); });
            the_view.paint(span(anchor_x, anchor_y, end_x, end_y));
        }
        the_mouse.poll();
        int columns = 0, rows = 0;
        take_scroll(columns, rows);
        if ((columns == 0 && rows == 0) && state == LineState::Dragging) {
            edge_scroll_due(columns, rows);
        }
        const int to_x = the_view.origin_x() + columns, to_y = the_view.origin_y() + rows;
        if ((columns != 0 || rows != 0) && the_view.moves_to(to_x, to_y)) {
            if (band_x != NO_BAND && band_y != NO_BAND) xor_band(anchor_x, anchor_y, band_x, band_y);
            the_view.move_to(to_x, to_y);
            the_view.paint_all();
            band_x = band_y = NO_BAND;
        }
        int px = the_view.column_at(the_mouse.x() / 2);
        int py = the_view.row_at(the_mouse.y());
        if (state == LineState::Dragging && (px != band_x || py != band_y)) {
            if (band_x != NO_BAND && band_y != NO_BAND) xor_band(anchor_x, anchor_y, band_x, band_y);
            band_x = px;
            band_y = py;
            xor_band(anchor_x, anchor_y, band_x, band_y);
        }
    }
    if (state == LineState::Dragging && band_x != NO_BAND && band_y != NO_BAND) {
        xor_band(anchor_x, anchor_y, band_x, band_y);
    }
    if (state != LineState::Finished) wait_for_release();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
}

void box_tool() {
    the_mouse.set_x_range(0, 636);
    the_mouse.set_y_range(0, 187);
    the_mouse.set_pointer(BoxPointer, 0, 0);
    int anchor_x = 0, anchor_y = 0, end_x = 0, end_y = 0;
    if (drag_ring(anchor_x, anchor_y, end_x, end_y, BAND_COLOUR, RingUse::Box) == 0) {
        walk_ring(anchor_x, anchor_y, end_x, end_y, [](int x, int y) { the_document.set(x, y, true); });
        the_view.paint(span(anchor_x, anchor_y, end_x, end_y));
    }
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
}
