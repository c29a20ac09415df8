// The whole canvas and status bar drawn again from the document.
#include "canvas/redraw.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "canvas/title.h"
#include "canvas/readout.h"
#include "canvas/look.h"
#include "canvas/view.h"
#include "device/clock.h"
#include "device/mouse.h"
#include "device/screen.h"

namespace {
// All of show_document's drawing, the pointer hidden once by the caller.
void draw_document(Page& page) {
    // This comes before the painting, which goes by the origin: a document that shrank or another
    // zoom can leave the origin too far right or down.
    page.view().keep_inside();
    load_look_palette();
    page.view().paint_all();
    draw_status_bar();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    // The pointer may still be over the cell last shown, and without this update_readout would
    // leave the new status bar without its numbers.
    readout_refresh = 1;
    title_refresh(page);
}
}  // namespace

void show_document(Page& page) {
    the_mouse.hide();
    draw_document(page);
}

void show_document_on_new_screen(Page& page) {
    the_mouse.hide();
    screen_open();
    draw_document(page);
}

namespace {
constexpr int CELLS_A_NOTCH = 4;
}  // namespace

bool scroll_view(View& view, int columns, int rows) {
    if (!view.move_to(view.origin_x() + columns, view.origin_y() + rows)) return false;
    view.paint_all();
    return true;
}

bool scroll_by_wheel(View& view) {
    int across = 0, down = 0;
    the_mouse.take_wheel(across, down);
    if (across == 0 && down == 0) return false;
    return scroll_view(view, across * CELLS_A_NOTCH, down * CELLS_A_NOTCH);
}

void take_scroll(int& columns, int& rows) {
    int across = 0, down = 0, key_columns = 0, key_rows = 0, zoom = 0;
    the_mouse.take_wheel(across, down);
    the_mouse.take_wheel_zoom(zoom);  // a Ctrl+wheel turned while a tool is under way is dropped, not kept for later
    the_mouse.take_scroll_request(key_columns, key_rows);
    columns = across * CELLS_A_NOTCH + key_columns;
    rows = down * CELLS_A_NOTCH + key_rows;
}

bool edge_scroll_due(View& view, int& columns, int& rows) {
    // The hold is kept in the view so that it lasts from one call to the next.
    View::EdgeHold& hold = view.edge_hold();
    const int x = the_mouse.x() / 2, y = the_mouse.y();
    columns = x <= 0 ? -1 : x >= CANVAS_WIDTH - 1 ? 1 : 0;
    // The status bar lies below the canvas and counts as its bottom edge too, since every y from
    // 185 on gives 1.
    rows = y <= 0 ? -1 : y >= CANVAS_HEIGHT - 1 ? 1 : 0;
    if (the_mouse.buttons() == 0 || (columns == 0 && rows == 0)) {
        hold.held = false;
        return false;
    }
    // The view moves a tick after the pointer reached the edge, and a step each tick on.
    const uint32_t now = clock_ticks();
    if (!hold.held) {
        hold.held = true;
        hold.last_tick = now;
        return false;
    }
    // However often a tool's loop asks, one tick brings one step at most.
    if (now == hold.last_tick) return false;
    // A step is a sixteenth of the view and at least one cell: at zoom 2 that is 159 / 16 = 9
    // columns, at zoom 8 39 / 16 = 2.
    columns *= std::max(1, view.cells_wide() / 16);
    rows *= std::max(1, view.cells_high() / 16);
    const Document& document = view.document();
    const int to_x = std::clamp(view.origin_x() + columns, 0, std::max(0, document.width() - view.cells_wide()));
    const int to_y = std::clamp(view.origin_y() + rows, 0, std::max(0, document.height() - view.cells_high()));
    if (to_x == view.origin_x() && to_y == view.origin_y()) return false;
    // The caller gets the distance left, not the full step: from origin 95 with a limit of 100, a
    // step of 9 becomes 5.
    columns = to_x - view.origin_x();
    rows = to_y - view.origin_y();
    hold.last_tick = now;
    return true;
}

// An eighth of the view stays in sight for bearings: at zoom 2, 93 rows give a page of 81.
int page_rows(const View& view) { return std::max(1, view.cells_high() * 7 / 8); }
