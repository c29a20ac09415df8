// Rubber-band region picking and block placement over the document, drawn on the screen
// with XOR so a second drawing removes the first.
#include "tools/region.h"

#include <algorithm>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "canvas/view.h"
#include "device/console.h"
#include "device/mouse.h"

// Runs the loops in which a press, a drag and a release pick a rectangle or drop a block, with an
// outline following the pointer. A pass takes a key, polls the mouse, applies a scroll and only
// then moves the outline, so the outline always matches the current view. The state carried
// between passes is the cell the outline was last drawn at: it is erased before the view's origin
// changes and forgotten after the repaint, since XOR at a stale place would leave marks. Mouse x
// counts two units per screen pixel, while an image cell less the origin, times zoom, is a screen
// position.
int16_t snap(int16_t v) { return static_cast<int16_t>(v - v % zoom); }

int take_tool_key() {
    if (!key_waiting()) return NO_TOOL_KEY;
    uint8_t code = read_key();
    if (code == KEY_ESC) {
        the_mouse.set_key_button(false);
        return KEY_ESC;
    }
    if (code == KEY_ENTER) {
        the_mouse.set_key_button(!the_mouse.key_button());
        return NO_TOOL_KEY;
    }
    // An extended key arrives as a zero and then its scan code; the second read below takes the
    // other half, so it cannot be mistaken for a character on the next pass.
    if (code != 0) return code;
    // Past the last whole cell of the canvas the view scrolls a cell instead, as the pen's
    // arrows do; the tool's loop takes the scroll and puts its band or outline back.
    int16_t x = the_mouse.x(), y = the_mouse.y();
    const int16_t across = static_cast<int16_t>(2 * zoom);
    const int last_x = View::cells_across() * zoom - zoom;
    // The last y from which a whole step down stays on the canvas: with zoom 4 and 40 cells down
    // it is 155, so 155 moves to 159 and 156 asks for a scroll.
    const int last_y = View::cells_down() * zoom - 1 - zoom;
    switch (read_key()) {
    case 0x48:
        if (y >= zoom) the_mouse.move_to(x, static_cast<int16_t>(y - zoom));
        else the_mouse.request_scroll(0, -1);
        break;
    case 0x50:
        if (y <= last_y) the_mouse.move_to(x, static_cast<int16_t>(y + zoom));
        else the_mouse.request_scroll(0, 1);
        break;
    case 0x4B:
        if (x / 2 >= zoom) the_mouse.move_to(static_cast<int16_t>(x - across), y);
        else the_mouse.request_scroll(-1, 0);
        break;
    case 0x4D:
        if (x / 2 <= last_x) the_mouse.move_to(static_cast<int16_t>(x + across), y);
        else the_mouse.request_scroll(1, 0);
        break;
    default: break;
    }
    return NO_TOOL_KEY;
}

// Returns at once when the first poll finds nothing held. Enter is dropped here, not toggled, so a
// button held by Enter must be let go before the call, as take_tool_key does on Esc.
void wait_for_release() {
    for (;;) {
        the_mouse.poll();
        if (the_mouse.buttons() == 0) return;
        update_readout();
        if (key_waiting() && read_key() == 0) read_key();  // an extended key goes whole
    }
}

void pointer_cell(int& x, int& y) {
    // The upper limit is the width itself, not width - 1: a region ends before its far corner's
    // cell, so in a document 100 wide the pointer must reach 100 for column 99 to be included.
    x = std::clamp(the_view.column_at(the_mouse.x() / 2), 0, the_document.width());
    y = std::clamp(the_view.row_at(the_mouse.y()), 0, the_document.height());
}

void xor_image_cell(int x, int y, uint8_t colour, BandReach reach) {
    const int column = x - the_view.origin_x();
    const int row = y - the_view.origin_y();
    if (column < 0 || row < 0) return;
    if (reach == BandReach::Shown && (column >= the_view.columns() || row >= the_view.rows())) return;
    // The test is > and not >=, which lets through the one cell past the canvas: with 80 cells
    // across, column 80 is drawn and 81 is not.
    if (reach == BandReach::OnePast && (column > View::cells_across() || row > View::cells_down())) return;
    draw_cell(static_cast<int16_t>(column * zoom), static_cast<int16_t>(row * zoom), colour, DRAW_XOR);
}

void xor_image_ring(int x1, int y1, int x2, int y2, uint8_t colour, BandReach reach) {
    the_mouse.hide();
    walk_ring(x1, y1, x2, y2, [&](int x, int y) { xor_image_cell(x, y, colour, reach); });
    the_mouse.show();
}

namespace {
// The area a pick from the anchor to the far corner takes: it ends before the far corner's
// cell, and is cut at the document's edges.
Rect picked_area(int x1, int y1, int x2, int y2) {
    // A drag may go in any direction. From (10, 5) to (4, 9) the corners become (4, 5) and (10,
    // 9), which gives 6 by 4: columns 4 to 9, rows 5 to 8.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Rect area = intersect(Rect{x1, y1, x2 - x1, y2 - y1}, the_document.bounds());
    // An empty result keeps the dragged size instead of the cut one, so a straight drag from (4,
    // 5) to (4, 12) is reported as 0 by 7.
    if (area.empty()) area = Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
    return area;
}

// Scrolls the view when the wheel turned or the pointer is held at the canvas's edge, with
// the ring taken off the screen first; true when the view moved (the ring is then gone).
bool scroll_under_ring(bool anchored, int anchor_x, int anchor_y, int& previous_x, int& previous_y, uint8_t colour) {
    int columns = 0, rows = 0;
    take_scroll(columns, rows);
    if (columns == 0 && rows == 0 && !(anchored && edge_scroll_due(columns, rows))) return false;
    const int to_x = the_view.origin_x() + columns, to_y = the_view.origin_y() + rows;
    if (!the_view.moves_to(to_x, to_y)) return false;
    // This has to precede move_to: the ring is erased through the origin it was drawn with, and
    // after the move the same image cells fall elsewhere on the screen.
    if (anchored && previous_x != NO_OUTLINE) {
        xor_image_ring(anchor_x, anchor_y, previous_x, previous_y, colour, BandReach::OnePast);
    }
    the_view.move_to(to_x, to_y);
    the_view.paint_all();
    // The repaint left no ring, so the next follow_pointer_with_ring must draw without erasing
    // first.
    previous_x = previous_y = NO_OUTLINE;
    return true;
}
}  // namespace

int16_t drag_ring(int& anchor_x, int& anchor_y, int& end_x, int& end_y, uint8_t colour, RingUse use) {
    int previous_x = NO_OUTLINE, previous_y = NO_OUTLINE;
    bool anchored = false;
    for (;;) {
        update_readout();
        const int key = take_tool_key();
        if (key == KEY_ESC || (key == CTRL_A && use == RingUse::Region)) {
            if (anchored && previous_x != NO_OUTLINE) {
                xor_image_ring(anchor_x, anchor_y, previous_x, previous_y, colour, BandReach::OnePast);
            }
            if (use == RingUse::Region) title_note_region(-1, 0);
            wait_for_release();
            if (key == KEY_ESC) return 1;
            // picked_area stops before the far corner, so the corner (width, height) yields
            // exactly the whole document.
            anchor_x = anchor_y = 0;  // the whole document, as if dragged from corner to corner
            end_x = the_document.width();
            end_y = the_document.height();
            return 0;
        }
        the_mouse.poll();
        scroll_under_ring(anchored, anchor_x, anchor_y, previous_x, previous_y, colour);
        int px, py;
        pointer_cell(px, py);
        if (anchored) {
            // Worked out before the call below, which overwrites previous with the new cell. After
            // a scroll previous is NO_OUTLINE, so this is true again.
            bool moved = px != previous_x || py != previous_y;
            follow_pointer_with_ring(anchor_x, anchor_y, px, py, previous_x, previous_y, colour);
            if (moved && use == RingUse::Region) {
                Rect area = picked_area(anchor_x, anchor_y, px, py);
                title_note_region(area.width, area.height);
            }
        }
        if (the_mouse.buttons() != 0 && !anchored) {
            anchored = true;
            anchor_x = px;
            anchor_y = py;
        }
        if (the_mouse.buttons() == 0 && anchored) {
            // The anchoring pass draws no ring, but the release can be seen at the earliest one
            // pass later, after the ring was drawn above. So previous is a real cell here, and the
            // one the user last saw.
            end_x = previous_x;
            end_y = previous_y;
            xor_image_ring(anchor_x, anchor_y, previous_x, previous_y, colour, BandReach::OnePast);
            if (use == RingUse::Region) title_note_region(-1, 0);
            return 0;
        }
    }
}

int16_t pick_region(Rect& area) {
    the_mouse.set_x_range(0, 636);
    the_mouse.set_y_range(0, 187);
    the_mouse.set_pointer(SelectPointer, 0, 0);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool cancelled = drag_ring(x1, y1, x2, y2, OUTLINE_COLOUR, RingUse::Region) == 1;
    // On Esc the caller's area is left as it was; the mouse limits and pointer below are put back
    // either way.
    if (!cancelled) area = picked_area(x1, y1, x2, y2);
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    return cancelled ? 1 : 0;
}

int16_t pick_region_or_all(Rect& area) { return pick_region(area); }

RegionCapture pick_and_capture(CapturedRegion& r) {
    if (pick_region(r.area) == 1) return RegionCapture::Cancelled;
    r.block = the_document.image().copy(r.area);
    // An empty block counts as a failed copy only when there was something to copy; a pick of zero
    // width or height is still Captured.
    if (!r.area.empty() && r.block.empty()) return RegionCapture::NoRoom;
    return RegionCapture::Captured;
}

void follow_pointer_with_ring(int anchor_x, int anchor_y, int px, int py, int& previous_x, int& previous_y,
                              uint8_t colour) {
    // Redrawing in the same cell would only erase the ring and put it back. Otherwise previous is
    // updated between the two drawings, so on return it names the ring now on the screen.
    if (px == previous_x && py == previous_y) return;
    if (previous_x != NO_OUTLINE && previous_y != NO_OUTLINE) {
        xor_image_ring(anchor_x, anchor_y, previous_x, previous_y, colour, BandReach::OnePast);
    }
    previous_x = px;
    previous_y = py;
    xor_image_ring(anchor_x, anchor_y, previous_x, previous_y, colour, BandReach::OnePast);
}

void hold_pointer_for_block(int width, int height) {
    // The block's width is doubled to match mouse units. At zoom 4 a block of 20 by 10 gives x up
    // to 636 - 160 = 476 and y up to 187 - 40 = 147; one too large for the canvas gets a limit of
    // 0, which pins the pointer on that axis.
    the_mouse.set_x_range(0, static_cast<int16_t>(std::max(0, 636 - 2 * width * zoom)));
    the_mouse.set_y_range(0, static_cast<int16_t>(std::max(0, 187 - height * zoom)));
}

void xor_block_outline(int x, int y, int width, int height) {
    // The far sides lie just outside the block: 3 by 2 at (10, 5) is ringed through columns 10 and
    // 13 and rows 5 and 7.
    xor_image_ring(x, y, x + width, y + height, OUTLINE_COLOUR, BandReach::OnePast);
}

int16_t place_block(int& x, int& y, int width, int height) {
    hold_pointer_for_block(width, height);
    int previous_x = NO_OUTLINE, previous_y = NO_OUTLINE;
    bool pressed = false;
    bool cancelled = false;
    bool finished = false;
    while (!finished) {
        update_readout();
        if (take_tool_key() == KEY_ESC) {
            // The pass still runs to its end after Esc, so an outline is on the screen for the
            // erase after the loop even when Esc comes on the first pass.
            cancelled = true;
            finished = true;
        }
        the_mouse.poll();
        int columns = 0, rows = 0;
        take_scroll(columns, rows);
        const int to_x = the_view.origin_x() + columns, to_y = the_view.origin_y() + rows;
        if ((columns != 0 || rows != 0) && the_view.moves_to(to_x, to_y)) {
            if (previous_x != NO_OUTLINE) xor_block_outline(previous_x, previous_y, width, height);
            the_view.move_to(to_x, to_y);
            the_view.paint_all();
            previous_x = previous_y = NO_OUTLINE;
        }
        int px = the_view.column_at(the_mouse.x() / 2);
        int py = the_view.row_at(the_mouse.y());
        if (px != previous_x || py != previous_y) {
            if (previous_x != NO_OUTLINE && previous_y != NO_OUTLINE) {
                xor_block_outline(previous_x, previous_y, width, height);
            }
            previous_x = px;
            previous_y = py;
            xor_block_outline(previous_x, previous_y, width, height);
        }
        if (the_mouse.buttons() != 0 && !pressed) pressed = true;
        // A drop needs a press seen first, or the idle button would end the loop at once. The
        // block lands where its outline was last drawn.
        if (pressed && the_mouse.buttons() == 0) {
            x = previous_x;
            y = previous_y;
            finished = true;
        }
    }
    xor_block_outline(previous_x, previous_y, width, height);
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
    // The upright sides start and stop one cell inside the corners, which the level sides have
    // already drawn; under XOR a second drawing would remove them. This relies on the corners
    // being sorted above.
    draw_cell_line(x1, static_cast<int16_t>(y1 + zoom), x1, static_cast<int16_t>(y2 - zoom), colour, mode);
    draw_cell_line(x2, static_cast<int16_t>(y1 + zoom), x2, static_cast<int16_t>(y2 - zoom), colour, mode);
    the_mouse.show();
}

void draw_cell_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode) {
    // Both ends go to cell corners so that steps of zoom meet the far one: at zoom 4, x from 5 to
    // 14 becomes 4 to 12, two whole steps.
    walk_line(snap(x1), snap(y1), snap(x2), snap(y2), zoom, [&](int x, int y) {
        draw_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), colour, mode);
    });
}
