// Undo and redo of canvas changes, and whether the image has changed since it was kept.
#pragma once
#include <cstdint>

#include "canvas/canvas.h"

// Steps kept for undo; the oldest goes first when one more is made.
constexpr int UNDO_STEPS_KEPT = 1000;

// Forgets every step: the canvas as it stands is the first state and the kept image.
void undo_start();

// Marks that the canvas may change from here on (a command or a pen stroke begins).
void undo_begin_step();

// Ends what undo_begin_step began: when the cells or the zoom now differ from the state
// the last step left, that change becomes a step and nothing can be redone any more.
void undo_end_step();

// Puts back the cells and zoom before the last step (Ctrl+Z); nothing when there is none.
void undo();

// Puts back the cells and zoom after the step last undone (Ctrl+Y); nothing when none.
void redo();

// Steps that undo and redo can take.
int undo_steps();
int redo_steps();

// A save of the cell rectangle (x1, y1)-(x2, y2) succeeded: the image counts as kept
// when the rectangle held every set cell.
void undo_note_saved(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// A load showed an image: the image as it now stands counts as kept.
void undo_note_loaded();

// True when the image differs from the kept one (cells outside the zoom-3 canvas count
// as clear, so a zoom switch alone is no change).
bool image_changed();

// The image of the last state as cells of its zoom's whole canvas: GRID_COLOUR clear,
// INK_COLOUR set; buffer holds 159 x 93 bytes. Returns the size filled.
ImageSize undo_current_cells(CellBuffer buffer, int16_t* state_zoom);

// Back to the power-on state: no steps, nothing kept.
void undo_reset();
