// The pen, the arrow keys, the zoom switch and the new image.
#include "shell/pen.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/canvas.h"
#include "canvas/redraw.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/machine.h"
#include "shell/undo.h"
#include "tools/drawing_style.h"

void pen_pass(Page& page, EventLoopState& state) {
    View& view = page.view();
    the_mouse.poll();
    if (the_mouse.buttons() == 0 && state.pen_down) state.pen_down = false;
    if (the_mouse.buttons() == 0 && state.key_action == PenKey::None) return;
    int columns, rows;  // a stroke held at the canvas's edge scrolls on; the gap is joined below
    if (edge_scroll_due(view, columns, rows)) scroll_view(view, columns, rows);
    int x, y;
    bool over = view.pixel_at(the_mouse.x() / 2, the_mouse.y(), x, y);
    if (over && (!state.pen_down || x != state.last_cell_x || y != state.last_cell_y)) {
        if (!state.stroke) state.stroke.emplace(page);  // the stroke lasts until the buttons are let go
        bool ink = the_mouse.buttons() == 1 || state.key_action == PenKey::Paint;
        // A stroke that moved more than a cell since the last sample leaves no gap.
        bool joined = state.pen_down && the_mouse.buttons() != 0 &&
                      std::max(std::abs(x - state.last_cell_x), std::abs(y - state.last_cell_y)) > 1;
        const ToolContext context = tool_context(page);
        if (joined) {
            walk_line(state.last_cell_x, state.last_cell_y, x, y, 1, [&](int px, int py) { lay_pixel(context, px, py, ink); });
        } else {
            lay_pixel(context, x, y, ink);
        }
        state.last_cell_x = x;
        state.last_cell_y = y;
    }
    state.pen_down = true;
    state.key_action = PenKey::None;
}

void step_pointer(View& view, StepDirection direction) {
    int16_t x = the_mouse.x();
    int16_t y = the_mouse.y();
    const int zoom = view.zoom();
    // Past the last whole cell of the canvas the view scrolls one cell instead.
    const int last_x = view.cells_wide() * zoom - zoom;
    const int last_y = view.cells_high() * zoom - 1 - zoom;
    switch (direction) {
    case StepDirection::Up:
        if (y >= zoom) {
            the_mouse.move_to(x, static_cast<int16_t>(y - zoom));
        } else {
            scroll_view(view, 0, -1);
        }
        return;
    case StepDirection::Down:
        if (y <= last_y) {
            the_mouse.move_to(x, static_cast<int16_t>(y + zoom));
        } else {
            scroll_view(view, 0, 1);
        }
        return;
    case StepDirection::Left:
        if (x / 2 >= zoom) {
            the_mouse.move_to(static_cast<int16_t>(x - 2 * zoom), y);
        } else {
            scroll_view(view, -1, 0);
        }
        return;
    case StepDirection::Right:
        if (x / 2 <= last_x) {
            the_mouse.move_to(static_cast<int16_t>(x + 2 * zoom), y);
        } else {
            scroll_view(view, 1, 0);
        }
        return;
    }
}

void zoom_in(Page& page) {
    for (int level : ZOOM_LEVELS) {
        if (level > page.view().zoom()) {
            page.view().set_zoom(level);
            show_document(page);
            return;
        }
    }
}

void zoom_out(Page& page) {
    for (int i = ZOOM_LEVEL_COUNT - 1; i >= 0; --i) {
        if (ZOOM_LEVELS[i] < page.view().zoom()) {
            page.view().set_zoom(ZOOM_LEVELS[i]);
            show_document(page);
            return;
        }
    }
}

void zoom_at(Page& page, int levels, int screen_x, int screen_y) {
    View& view = page.view();
    int level = 0;
    while (level < ZOOM_LEVEL_COUNT - 1 && ZOOM_LEVELS[level] < view.zoom()) ++level;
    const int to = std::clamp(level + levels, 0, ZOOM_LEVEL_COUNT - 1);
    if (ZOOM_LEVELS[to] == view.zoom()) return;
    const int column = view.column_at(screen_x), row = view.row_at(screen_y);
    view.set_zoom(ZOOM_LEVELS[to]);
    view.move_to(column - screen_x / view.zoom(), row - screen_y / view.zoom());
    show_document(page);
}

void zoom_by_wheel(Page& page) {
    int notches = 0;
    the_mouse.take_wheel_zoom(notches);
    if (notches == 0) return;
    zoom_at(page, notches, std::min(the_mouse.x() / 2, CANVAS_WIDTH - 1), std::min<int>(the_mouse.y(), CANVAS_HEIGHT - 1));
}

void new_image(Page& page) {
    machine_set_document_name(nullptr);
    page.file() = PageFile{};
    Document& document = page.document();
    if (document.frame_count() > 1) {
        Image clear;
        if (clear.create(document.width(), document.height())) document.replace(std::move(clear));
    } else {
        document.fill(document.bounds(), false);
    }
    show_document(page);
}
