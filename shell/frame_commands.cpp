// The frame commands: each is one change of the document's frames, shown at once.
#include "shell/frame_commands.h"

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "canvas/title.h"

namespace {
// Runs only once the document has reported a change, so a refused step or insertion leaves the
// screen and title alone.
void shown_afresh(Page& page) {
    show_document(page);
    title_refresh(page);
}
}  // namespace

void next_frame(Page& page) {
    Document& document = page.document();
    // At the last frame this asks for an index past the end, and only show_frame's false keeps the
    // key from doing anything.
    if (document.show_frame(document.current_frame() + 1)) shown_afresh(page);
}

void previous_frame(Page& page) {
    Document& document = page.document();
    if (document.show_frame(document.current_frame() - 1)) shown_afresh(page);
}

void insert_clear_frame(Page& page) {
    Document& document = page.document();
    Image clear;
    if (!clear.create(document.image().width(), document.image().height())) return;  // a grey one's planes too
    if (document.insert_frame(document.current_frame() + 1, std::move(clear))) shown_afresh(page);
}

void duplicate_frame(Page& page) {
    Document& document = page.document();
    Image copy;
    if (!copy.assign(document.image())) return;
    // The copy is complete before the frames are touched, so a failed assign leaves the document
    // as it was. With frame 2 shown, it goes in at index 3.
    if (document.insert_frame(document.current_frame() + 1, std::move(copy))) shown_afresh(page);
}

void delete_frame(Page& page) {
    if (page.document().remove_frame()) shown_afresh(page);
}
