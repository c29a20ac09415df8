// Undo and redo over whole canvas states kept as image bits, read and painted back
// through the cell routines; and the image last kept, to tell whether work would be lost.
#include "shell/undo.h"

#include <array>
#include <cstddef>
#include <deque>

#include "canvas/readout.h"
#include "device/mouse.h"

namespace {

constexpr int WIDE_COLUMNS = 159;  // the zoom-2 canvas; a zoom-3 state leaves the rest clear
constexpr int WIDE_ROWS = 93;
constexpr int STATE_BYTES = (WIDE_COLUMNS * WIDE_ROWS + 7) / 8;

using CanvasBits = std::array<uint8_t, STATE_BYTES>;

struct CanvasState {
    int16_t zoom;
    CanvasBits bits;  // bit (row * 159 + column), set for a set cell
};

struct UndoHistory {
    std::deque<CanvasState> states;  // states[cursor] is the image shown; a step joins two neighbours
    std::size_t cursor = 0;
    bool step_open = false;
    CanvasBits kept = {};  // the image last loaded or wholly saved
};

UndoHistory& history() {
    static UndoHistory h;
    return h;
}

ImageSize size_at(int16_t state_zoom) { return state_zoom == 3 ? ImageSize{106, 62} : ImageSize{159, 93}; }

bool bit(const CanvasBits& bits, int column, int row) {
    int index = row * WIDE_COLUMNS + column;
    return (bits[index / 8] >> (index % 8)) & 1;
}

// The canvas as it is shown now.
CanvasState capture_state() {
    static uint8_t cells[WIDE_COLUMNS * WIDE_ROWS];
    CanvasState state = {zoom, {}};
    capture_cells(0, 0, canvas_size, cells);
    for (int row = 0; row < canvas_size.height; ++row) {
        for (int column = 0; column < canvas_size.width; ++column) {
            if (cells[row * canvas_size.width + column] == GRID_COLOUR) continue;
            int index = row * WIDE_COLUMNS + column;
            state.bits[index / 8] = static_cast<uint8_t>(state.bits[index / 8] | 1 << (index % 8));
        }
    }
    return state;
}

void unpack(const CanvasState& state, CellBuffer buffer) {
    ImageSize size = size_at(state.zoom);
    for (int row = 0; row < size.height; ++row) {
        for (int column = 0; column < size.width; ++column) {
            buffer[row * size.width + column] = bit(state.bits, column, row) ? INK_COLOUR : GRID_COLOUR;
        }
    }
}

// Rebuilds the canvas at the state's zoom with its cells, finishing as a zoom switch does.
void show_state(const CanvasState& state) {
    static uint8_t cells[WIDE_COLUMNS * WIDE_ROWS];
    unpack(state, cells);
    the_mouse.hide();
    zoom = state.zoom;
    canvas_size = size_at(state.zoom);
    clear_canvas();
    draw_grid();
    draw_status_bar();
    paste_cells(0, 0, canvas_size, cells);
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    readout_refresh = 1;
}

}  // namespace

void undo_start() {
    UndoHistory& h = history();
    h.states.clear();
    h.states.push_back(capture_state());
    h.cursor = 0;
    h.step_open = false;
    h.kept = h.states.front().bits;
}

void undo_begin_step() { history().step_open = true; }

void undo_end_step() {
    UndoHistory& h = history();
    if (!h.step_open) return;
    h.step_open = false;
    if (h.states.empty()) return;
    CanvasState now = capture_state();
    const CanvasState& last = h.states[h.cursor];
    if (now.zoom == last.zoom && now.bits == last.bits) return;
    h.states.resize(h.cursor + 1);  // a new step drops what could be redone
    h.states.push_back(now);
    if (h.states.size() > UNDO_STEPS_KEPT + 1) h.states.pop_front();
    h.cursor = h.states.size() - 1;
}

void undo() {
    undo_end_step();
    UndoHistory& h = history();
    if (h.cursor == 0) return;
    --h.cursor;
    show_state(h.states[h.cursor]);
}

void redo() {
    undo_end_step();
    UndoHistory& h = history();
    if (h.cursor + 1 >= h.states.size()) return;
    ++h.cursor;
    show_state(h.states[h.cursor]);
}

int undo_steps() { return static_cast<int>(history().cursor); }

int redo_steps() {
    const UndoHistory& h = history();
    return h.states.empty() ? 0 : static_cast<int>(h.states.size() - 1 - h.cursor);
}

void undo_note_saved(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    UndoHistory& h = history();
    if (h.states.empty()) return;
    const CanvasState& shown = h.states[h.cursor];
    int first_column = x1 / shown.zoom, end_column = x2 / shown.zoom;
    int first_row = y1 / shown.zoom, end_row = y2 / shown.zoom;
    for (int row = 0; row < WIDE_ROWS; ++row) {
        for (int column = 0; column < WIDE_COLUMNS; ++column) {
            bool inside = column >= first_column && column < end_column && row >= first_row && row < end_row;
            if (!inside && bit(shown.bits, column, row)) return;  // part of the drawing is still unsaved
        }
    }
    h.kept = shown.bits;
}

void undo_note_loaded() {
    UndoHistory& h = history();
    if (!h.states.empty()) h.kept = h.states[h.cursor].bits;
}

bool image_changed() {
    const UndoHistory& h = history();
    return !h.states.empty() && h.states[h.cursor].bits != h.kept;
}

ImageSize undo_current_cells(CellBuffer buffer, int16_t* state_zoom) {
    const UndoHistory& h = history();
    if (h.states.empty()) {
        *state_zoom = zoom;
        return ImageSize{0, 0};
    }
    unpack(h.states[h.cursor], buffer);
    *state_zoom = h.states[h.cursor].zoom;
    return size_at(*state_zoom);
}

void undo_reset() { history() = UndoHistory{}; }
