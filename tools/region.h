// Region picking, block placement, cell outlines and cell lines: what the tools share.
#pragma once
#include <cstdint>

constexpr uint8_t OUTLINE_COLOUR = 32;
constexpr int16_t NO_OUTLINE = 999;  // a previous position no snapped position can take

// Lets the user drag out a rectangle of cells; 1 when cancelled with Esc, else 0 with
// x1 <= x2, y1 <= y2, all multiples of zoom and (x2, y2) exclusive.
int16_t pick_region(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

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

// The cell corner under a screen position.
int16_t snap(int16_t v);
