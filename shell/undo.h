// Undo and redo of changes to the document, and whether the image has changed since it was kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/image.h"

class Page;

// Steps kept for undo at most; the oldest goes first when one more is made, or when the
// steps together would take more than their memory budget.
constexpr int UNDO_STEPS_KEPT = 1000;

// Forgets every step: the document as it stands is the first state and the kept image.
void undo_start(Page& page);

// One change of a page's image under way (a command, a pen stroke): begun when the object
// is made, it ends when committed or when it goes out of scope, whichever comes first, and
// only then: what the image changed since the last step became its state becomes a step
// (and nothing can be redone any more). So no path can leave a step open or end one twice.
class UndoStep {
public:
    explicit UndoStep(Page& page);
    ~UndoStep() { commit(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    UndoStep(UndoStep&& other) noexcept
        : page_(other.page_), page_alive_(std::move(other.page_alive_)) { other.page_ = nullptr; }
    UndoStep& operator=(UndoStep&& other) noexcept;

    // Ends the step now (a load's step, before the loaded image counts as kept). Nothing
    // more is recorded by this object, nor by any once its page has gone. True when a step
    // was made.
    bool commit();

private:
    Page* page_;  // nullptr once ended
    std::weak_ptr<const bool> page_alive_;
};

// Puts back the document before the last step (Ctrl+Z), size included; nothing when there
// is none. A step under way has been committed, or has changed nothing.
void undo(Page& page);

// Puts back the document after the step last undone (Ctrl+Y); nothing when none.
void redo(Page& page);

// Steps that undo and redo can take, and the memory the steps take.
int undo_steps(const Page& page);
int redo_steps(const Page& page);
size_t undo_memory_bytes(const Page& page);

// A save of the area succeeded: the image counts as kept when the area held every set pixel.
void undo_note_saved(Page& page, Rect area);

// A load showed an image: the image as it now stands counts as kept.
void undo_note_loaded(Page& page);

// True when the image differs from the kept one.
bool image_changed(const Page& page);

// The image as the last step left it: what a command under way started from.
const Image& undo_current_image(const Page& page);
