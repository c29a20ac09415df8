// Undo and redo over the document's history of steps by rectangle, the view repainted
// after each; and the image last kept, to tell whether work would be lost.
#include "shell/undo.h"

#include "canvas/redraw.h"
#include "canvas/title.h"
#include "canvas/page.h"
#include "image/history.h"

namespace {

struct UndoState {
    History history;
    bool step_open = false;
    Image kept;  // the image last loaded or wholly saved
};

UndoState& state() {
    static UndoState s;
    return s;
}

}  // namespace

void undo_start(Page& page) {
    UndoState& s = state();
    page.document().take_changed();
    s.history.start(page.document());
    s.step_open = false;
    s.kept.assign(page.document().image());
    title_note_changed(page, false);
}

void undo_begin_step(Page&) { state().step_open = true; }

void undo_end_step(Page& page) {
    UndoState& s = state();
    if (!s.step_open) return;
    s.step_open = false;
    if (s.history.record(page.document())) title_note_changed(page, image_changed());
}

void undo(Page& page) {
    undo_end_step(page);
    if (state().history.undo(page.document(), nullptr)) {
        show_document(page);
        title_note_changed(page, image_changed());
    }
}

void redo(Page& page) {
    undo_end_step(page);
    if (state().history.redo(page.document(), nullptr)) {
        show_document(page);
        title_note_changed(page, image_changed());
    }
}

int undo_steps() { return state().history.undo_steps(); }
int redo_steps() { return state().history.redo_steps(); }
size_t undo_memory_bytes() { return state().history.memory_bytes(); }

void undo_note_saved(Page& page, Rect area) {
    UndoState& s = state();
    if (!s.history.started()) return;
    const Image& shown = s.history.state();
    const Rect b = shown.bounds();
    const int right = area.x + area.width, bottom = area.y + area.height;
    bool all_inside = shown.is_clear(Rect{0, 0, b.width, area.y}) &&
                      shown.is_clear(Rect{0, bottom, b.width, b.height - bottom}) &&
                      shown.is_clear(Rect{0, 0, area.x, b.height}) &&
                      shown.is_clear(Rect{right, 0, b.width - right, b.height});
    if (all_inside) s.kept.assign(shown);
    title_note_changed(page, image_changed());
}

void undo_note_loaded(Page& page) {
    UndoState& s = state();
    if (s.history.started()) s.kept.assign(s.history.state());
    title_note_changed(page, image_changed());
}

bool image_changed() {
    const UndoState& s = state();
    return s.history.started() && !(s.history.state() == s.kept);
}

const Image& undo_current_image(const Page& page) {
    const UndoState& s = state();
    return s.history.started() ? s.history.state() : page.document().image();
}

void undo_reset() {
    UndoState& s = state();
    s.history.reset();
    s.step_open = false;
    s.kept = Image();
}
