// Undo and redo over the document's history of steps by rectangle, the view repainted
// after each; and the image last kept, to tell whether work would be lost.
#include "shell/undo.h"

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "image/history.h"

namespace {
// Holds a page's committed states in a history and, beside it, a copy of the frames last saved or
// loaded. A change enters the history when its UndoStep commits; undo and redo move the document
// along that history and repaint it. The title's changed mark compares the history's state with
// the kept copy, so uncommitted edits do not count. Until undo_start has run, image_changed
// answers false.
void keep(PageUndo& s, const std::vector<Image>& frames, int planes) {
    std::vector<Image> copy(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // The copy is built aside and moved in only when whole, so a frame that cannot be assigned
        // leaves the old kept image and plane count together.
        if (!copy[i].assign(frames[i])) return;
    }
    s.kept = std::move(copy);
    s.kept_planes = planes;
}
}  // namespace

void undo_start(Page& page) {
    PageUndo& s = page.undo();
    page.document().take_changed();
    s.history.start(page.document());
    keep(s, page.document().frames(), page.document().planes());
    title_note_changed(page, false);
}

UndoStep::UndoStep(Page& page) : page_(&page), page_alive_(page.lifetime()) {}

bool UndoStep::commit() {
    if (page_ == nullptr) return false;
    if (page_alive_.expired()) {
        page_ = nullptr;
        return false;
    }
    Page& page = *page_;
    // Cleared before recording, so a later commit or the destructor finds nullptr and makes no
    // second step.
    page_ = nullptr;
    if (!page.undo().history.record(page.document())) return false;
    title_note_changed(page, image_changed(page));
    return true;
}

UndoStep& UndoStep::operator=(UndoStep&& other) noexcept {
    if (this != &other) {
        // The step held here ends first, or its change would get no step of its own; the source is
        // then emptied so that its destructor records nothing.
        commit();
        page_ = other.page_;
        page_alive_ = std::move(other.page_alive_);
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
    // The four strips around the area must be clear. For area {10, 10, 20, 20} in a 131 x 64 image
    // they are rows 0-9, rows 30-63, columns 0-9 and columns 30-130.
    bool all_inside = shown.is_clear(Rect{0, 0, b.width, area.y}) &&
                      shown.is_clear(Rect{0, bottom, b.width, b.height - bottom}) &&
                      shown.is_clear(Rect{0, 0, area.x, b.height}) &&
                      shown.is_clear(Rect{right, 0, b.width - right, b.height});
    // With frames or grey planes only a save of all of it (the whole image) keeps the page.
    if (s.history.state_frames().size() > 1 || s.history.state_planes() > 1)
        all_inside = area == Rect{0, 0, b.width, b.height / s.history.state_planes()};
    if (all_inside) keep(s, s.history.state_frames(), s.history.state_planes());
    title_note_changed(page, image_changed(page));
}

void undo_note_loaded(Page& page) {
    PageUndo& s = page.undo();
    if (s.history.started()) keep(s, s.history.state_frames(), s.history.state_planes());
    title_note_changed(page, image_changed(page));
}

bool image_changed(const Page& page) {
    const PageUndo& s = page.undo();
    if (!s.history.started()) return false;
    const std::vector<Image>& now = s.history.state_frames();
    // Unequal counts answer at once, which also keeps the index below inside s.kept.
    if (now.size() != s.kept.size() || s.history.state_planes() != s.kept_planes) return true;
    for (size_t i = 0; i < now.size(); ++i) {
        if (!(now[i] == s.kept[i])) return true;
    }
    return false;
}

const Image& undo_current_image(const Page& page) {
    const PageUndo& s = page.undo();
    return s.history.started() ? s.history.state() : page.document().image();
}
