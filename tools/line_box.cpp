// Line and box: press at one end, drag, release at the other; Esc cancels.
#include "tools/line_box.h"

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "device/console.h"
#include "device/mouse.h"
#include "tools/region.h"

namespace {
enum class LineState { Waiting, Dragging, Finished };

// Draws the line's band with the pointer hidden: draw_cell_line does not hide it.
void xor_band(int16_t ax, int16_t ay, int16_t bx, int16_t by) {
    the_mouse.hide();
    draw_cell_line(ax, ay, bx, by, BAND_COLOUR, DRAW_XOR);
    the_mouse.show();
}
}  // namespace

void line_tool() {
    the_mouse.set_pointer(LinePointer, 0, 0);
    LineState state = LineState::Waiting;
    int16_t anchor_x = 0, anchor_y = 0;
    int16_t band_x = NO_BAND, band_y = NO_BAND;
    bool done = false;
    while (!done) {
        update_readout();
        if (key_waiting() && read_key() == KEY_ESC) done = true;
        the_mouse.poll();
        if (state == LineState::Waiting && the_mouse.buttons() == 1) {
            anchor_x = snap(static_cast<int16_t>(the_mouse.x() / 2));
            anchor_y = snap(the_mouse.y());
            state = LineState::Dragging;
        }
        the_mouse.poll();
        if (state == LineState::Dragging && the_mouse.buttons() == 0) {
            int16_t end_x = static_cast<int16_t>(the_mouse.x() / 2);
            int16_t end_y = the_mouse.y();
            state = LineState::Finished;
            done = true;
            the_mouse.hide();
            if (band_x != NO_BAND && band_y != NO_BAND) {
                draw_cell_line(anchor_x, anchor_y, band_x, band_y, BAND_COLOUR, DRAW_XOR);
            }
            draw_cell_line(anchor_x, anchor_y, end_x, end_y, INK_COLOUR, DRAW_SET);
            the_mouse.show();
        }
        the_mouse.poll();
        int16_t px = static_cast<int16_t>(the_mouse.x() / 2);
        int16_t py = the_mouse.y();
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
    int16_t anchor_x = 0, anchor_y = 0, end_x = 0, end_y = 0;
    if (drag_ring(anchor_x, anchor_y, end_x, end_y, BAND_COLOUR) == 0) {
        outline_cells(anchor_x, anchor_y, end_x, end_y, INK_COLOUR, DRAW_SET);
    }
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
}
