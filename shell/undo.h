// Undo and redo of changes to the document, and whether the image has changed since it was kept.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/image.h"

class Page;

// Steps kept for undo at most; the oldest goes first when one more is made, or when the
// steps together would take more than their memory budget.
constexpr int UNDO_STEPS_KEPT = 1000;

// Forgets every step: the document as it stands is the first state and the kept image.
void undo_start(Page& page);

// Marks that the document may change from here on (a command or a pen stroke begins).
void undo_begin_step(Page& page);

// Ends what undo_begin_step began: when the document now differs from the state the last
// step left, that change becomes a step and nothing can be redone any more.
void undo_end_step(Page& page);

// Puts back the document before the last step (Ctrl+Z), size included; nothing when there
// is none.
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
