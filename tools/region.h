// Region picking, block placement, cell outlines and cell lines: what the tools share.
#pragma once
#include <cstdint>

#include "canvas/canvas.h"

constexpr uint8_t OUTLINE_COLOUR = 32;
constexpr int16_t NO_OUTLINE = 999;  // a previous position no snapped position can take

// Lets the user drag out a rectangle of cells; 1 when cancelled with Esc, else 0 with
// x1 <= x2, y1 <= y2, all multiples of zoom and (x2, y2) exclusive.
int16_t pick_region(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// The drag-a-ring step of region picking and the box tool: a press anchors a ring of cells
// in the colour, drawn by XOR through the anchor and the pointer's cell, until the release.
// The ring is gone when it returns: 1 when cancelled with Esc, else 0 with the anchor cell
// and the far corner cell where the button was released.
int16_t drag_ring(int16_t& anchor_x, int16_t& anchor_y, int16_t& end_x, int16_t& end_y, uint8_t colour);

// A picked region: its corners as pick_region gives them, its size in cells, and its cells.
struct CapturedRegion {
    int16_t x1, y1, x2, y2;
    ImageSize size;
    CellBuffer cells;
};
enum class RegionCapture { Captured, Cancelled, NoRoom };

// What copy, move, save and print begin with: a region picked, sized, a buffer taken for it
// and its cells captured into the buffer (the caller releases it). Cancelled when Esc ended
// the picking, NoRoom when no buffer could be had.
RegionCapture pick_and_capture(CapturedRegion& region);

// An outline of w x h screen pixels follows the pointer until a click drops it; 1 when
// cancelled with Esc, else 0 with (x, y) the block's top-left cell.
int16_t place_block(int16_t& x, int16_t& y, int16_t w, int16_t h);

// Draws the ring of cells through two opposite corner cells.
void outline_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// Draws a straight line of whole cells between two screen positions.
void draw_cell_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// Moves the ring through the anchor and the pointer's cell (px, py) when that cell changed:
// the ring at previous is removed and one at (px, py) drawn, both by XOR in the colour.
void follow_pointer_with_ring(int16_t anchor_x, int16_t anchor_y, int16_t px, int16_t py, int16_t& previous_x,
                              int16_t& previous_y, uint8_t colour);

// After Esc: waits until every button is let go, so the press that was under way paints
// nothing once the tool has returned. Keys pressed meanwhile are dropped.
void wait_for_release();

// The cell corner under a screen position.
int16_t snap(int16_t v);
