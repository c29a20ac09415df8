// Undo and redo over the document's history of steps by rectangle, the view repainted
// after each; and the image last kept, to tell whether work would be lost.
#include "shell/undo.h"

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "image/history.h"

void undo_start(Page& page) {
    PageUndo& s = page.undo();
    page.document().take_changed();
    s.history.start(page.document());
    s.kept.assign(page.document().image());
    title_note_changed(page, false);
}

bool UndoStep::commit() {
    if (page_ == nullptr) return false;
    Page& page = *page_;
    page_ = nullptr;
    if (!page.undo().history.record(page.document())) return false;
    title_note_changed(page, image_changed(page));
    return true;
}

UndoStep& UndoStep::operator=(UndoStep&& other) noexcept {
    if (this != &other) {
        commit();
        page_ = other.page_;
        other.page_ = nullptr;
    }
    return *this;
}

void undo(Page& page) {
    if (page.undo().history.undo(page.document(), nullptr)) {
        show_document(page);
        title_note_changed(page, image_changed(page));
    }
}

void redo(Page& page) {
    if (page.undo().history.redo(page.document(), nullptr)) {
        show_document(page);
        title_note_changed(page, image_changed(page));
    }
}

int undo_steps(const Page& page) { return page.undo().history.undo_steps(); }
int redo_steps(const Page& page) { return page.undo().history.redo_steps(); }
size_t undo_memory_bytes(const Page& page) { return page.undo().history.memory_bytes(); }

void undo_note_saved(Page& page, Rect area) {
    PageUndo& s = page.undo();
    if (!s.history.started()) return;
    const Image& shown = s.history.state();
    const Rect b = shown.bounds();
    const int right = area.x + area.width, bottom = area.y + area.height;
    bool all_inside = shown.is_clear(Rect{0, 0, b.width, area.y}) &&
                      shown.is_clear(Rect{0, bottom, b.width, b.height - bottom}) &&
                      shown.is_clear(Rect{0, 0, area.x, b.height}) &&
                      shown.is_clear(Rect{right, 0, b.width - right, b.height});
    if (all_inside) s.kept.assign(shown);
    title_note_changed(page, image_changed(page));
}

void undo_note_loaded(Page& page) {
    PageUndo& s = page.undo();
    if (s.history.started()) s.kept.assign(s.history.state());
    title_note_changed(page, image_changed(page));
}

bool image_changed(const Page& page) {
    const PageUndo& s = page.undo();
    return s.history.started() && !(s.history.state() == s.kept);
}

const Image& undo_current_image(const Page& page) {
    const PageUndo& s = page.undo();
    return s.history.started() ? s.history.state() : page.document().image();
}
