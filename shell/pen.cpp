// The pen, the arrow keys, the zoom switch and the new image.
#include "shell/pen.h"

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "platform/machine.h"
#include "shell/undo.h"

void pen_pass(EventLoopState& state) {
    the_mouse.poll();
    if (the_mouse.buttons() == 0 && state.pen_down) state.pen_down = false;
    if (the_mouse.buttons() == 0 && state.key_action == 0) return;
    int16_t px = static_cast<int16_t>(the_mouse.x() / 2);
    int16_t cx = static_cast<int16_t>(px - px % zoom);
    int16_t cy = static_cast<int16_t>(the_mouse.y() - the_mouse.y() % zoom);
    if (cx < 318 && cy < 185 && (!state.pen_down || cx != state.last_cell_x || cy != state.last_cell_y)) {
        undo_begin_step();  // the stroke lasts until the buttons are let go
        the_mouse.hide();
        state.last_cell_x = cx;
        state.last_cell_y = cy;
        if (the_mouse.buttons() == 1 || state.key_action == 1) {
            if (get_pixel(cx, cy) != INK_COLOUR) draw_cell(cx, cy, INK_COLOUR, DRAW_SET);
        } else if (get_pixel(static_cast<int16_t>(cx + 1), static_cast<int16_t>(cy + 1)) != 0 &&
                   get_pixel(cx, cy) != GRID_COLOUR) {
            draw_cell(cx, cy, BLANK_COLOUR, DRAW_SET);
            put_pixel(cx, cy, GRID_COLOUR, DRAW_SET);
        }
        the_mouse.show();
    }
    state.pen_down = true;
    state.key_action = 0;
}

void step_pointer(StepDirection direction) {
    int16_t x = the_mouse.x();
    int16_t y = the_mouse.y();
    switch (direction) {
    case StepDirection::Up:
        if (y >= zoom) the_mouse.move_to(x, static_cast<int16_t>(y - zoom));
        return;
    case StepDirection::Down:
        if (y <= 185 - zoom) the_mouse.move_to(x, static_cast<int16_t>(y + zoom));
        return;
    case StepDirection::Left:
        if (x / 2 >= zoom) the_mouse.move_to(static_cast<int16_t>(x - 2 * zoom), y);
        return;
    case StepDirection::Right:
        if (x / 2 <= 318 - zoom) the_mouse.move_to(static_cast<int16_t>(x + 2 * zoom), y);
        return;
    }
}

// The end of a canvas rebuild: limits, arrow pointer, and a readout drawn afresh.
static void finish_rebuild() {
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    readout_refresh = 1;
}

void zoom_in() {
    if (zoom == 3) return;
    ImageSize kept = {106, 62};
    CellBuffer buffer = take_cell_buffer(kept);
    if (buffer == nullptr) return;
    canvas_size = kept;
    the_mouse.hide();
    capture_cells(0, 0, canvas_size, buffer);
    zoom = 3;
    clear_canvas();
    draw_grid();
    draw_status_bar();
    paste_cells(0, 0, canvas_size, buffer);
    finish_rebuild();
    release_cell_buffer(buffer);
}

void zoom_out() {
    if (zoom == 2) return;
    CellBuffer buffer = take_cell_buffer(canvas_size);
    if (buffer == nullptr) return;
    the_mouse.hide();
    capture_cells(0, 0, canvas_size, buffer);
    zoom = 2;
    clear_canvas();
    draw_grid();
    draw_status_bar();
    paste_cells(0, 0, ImageSize{106, 62}, buffer);
    canvas_size = ImageSize{159, 93};
    finish_rebuild();
    release_cell_buffer(buffer);
}

void new_image() {
    machine_set_document_name(nullptr);
    the_mouse.hide();
    clear_canvas();
    draw_grid();
    draw_status_bar();
    finish_rebuild();
}
