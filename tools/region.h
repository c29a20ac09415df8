// Region picking, block placement, cell outlines and cell lines: what the tools share.
#pragma once
#include <cstdint>
#include <utility>

#include "canvas/canvas.h"
#include "image/image.h"

constexpr uint8_t OUTLINE_COLOUR = 32;
constexpr int NO_OUTLINE = -99999;  // a previous cell no pointer position gives

// Lets the user drag out a rectangle of the document, or take all of it with Ctrl+A; 1 when
// cancelled with Esc, else 0 with the area, which ends before the cell where the button was
// let go and is cut at the document's edges.
int16_t pick_region(Rect& area);

// The same: every region pick takes Ctrl+A (kept for the callers that name it).
int16_t pick_region_or_all(Rect& area);

// Ctrl+A, which picks the whole document in a region pick.
constexpr uint8_t CTRL_A = 0x01;

// What a ring is dragged out for: a region (Ctrl+A takes the whole document, the title
// shows the region's size) or a box.
enum class RingUse { Region, Box };

// The drag-a-ring step of region picking and the box tool: a press anchors a ring of cells
// in the colour, drawn by XOR through the anchor and the pointer's cell, until the release.
// The wheel, or the pointer held at the canvas's edge while dragging, scrolls the view.
// The ring is gone when it returns: 1 when cancelled with Esc, else 0 with the anchor cell
// and the far corner cell where the button was released, as image pixels (at most one past
// the document's right and bottom edges).
int16_t drag_ring(int& anchor_x, int& anchor_y, int& end_x, int& end_y, uint8_t colour, RingUse use);

// A picked region: the area of the document and a copy of its pixels.
struct CapturedRegion {
    Rect area;
    Image block;
};
enum class RegionCapture { Captured, Cancelled, NoRoom };

// What copy, move, save, print and send begin with: a region picked and its pixels copied.
// Cancelled when Esc ended the picking, NoRoom when the copy could not be had.
RegionCapture pick_and_capture(CapturedRegion& region);

// Keeps the pointer where the outline of a width x height block stays on the canvas, as far
// as it fits.
void hold_pointer_for_block(int width, int height);

// Draws by XOR the outline of a width x height block of cells with its top-left cell at the
// image pixel (x, y).
void xor_block_outline(int x, int y, int width, int height);

// An outline of a width x height block of cells follows the pointer until a click drops
// it; 1 when cancelled with Esc, else 0 with (x, y) the image pixel of its top-left cell.
int16_t place_block(int& x, int& y, int width, int height);

// Draws the ring of cells through two opposite corner cells, in screen pixels.
void outline_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// Draws a straight line of whole cells between two screen positions.
void draw_cell_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// Calls plot(x, y) for each cell of the ring through two opposite corner cells, in the
// order and with the repeats that drawing it by XOR relies on.
template <typename Plot>
void walk_ring(int x1, int y1, int x2, int y2, Plot plot) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    walk_line(x1, y1, x2, y1, 1, plot);
    walk_line(x1, y2, x2, y2, 1, plot);
    walk_line(x1, y1 + 1, x1, y2 - 1, 1, plot);
    walk_line(x2, y1 + 1, x2, y2 - 1, 1, plot);
}

// Where a band of image cells may be drawn on the screen: only over shown pixels, or also
// one cell past the canvas's right and bottom (a ring's far side at the document's edge).
enum class BandReach { Shown, OnePast };

// Draws an image cell on the screen by XOR in the colour when the view shows it there.
void xor_image_cell(int x, int y, uint8_t colour, BandReach reach);

// Draws the ring through two image cells on the screen by XOR, pointer hidden.
void xor_image_ring(int x1, int y1, int x2, int y2, uint8_t colour, BandReach reach);

// The image cell under the pointer, held to at most one past the document's right and
// bottom edges.
void pointer_cell(int& x, int& y);

// Moves the ring through the anchor and the pointer's cell (px, py) when that cell changed:
// the ring at previous is removed and one at (px, py) drawn, both by XOR in the colour.
void follow_pointer_with_ring(int anchor_x, int anchor_y, int px, int py, int& previous_x, int& previous_y,
                              uint8_t colour);

// Takes a key waiting in a tool's or a pick's loop: an arrow moves the pointer one cell
// (within the mouse limits), Enter stands for the left button (the first Enter presses it,
// the next lets it go), other extended keys are dropped. Returns KEY_ESC for Esc (which also
// lets go a button Enter holds), the character code of any other key for the tool to use,
// or NO_TOOL_KEY when no key waited or the key was taken.
constexpr int NO_TOOL_KEY = -1;
int take_tool_key();

// After Esc: waits until every button is let go, so the press that was under way paints
// nothing once the tool has returned. Keys pressed meanwhile are dropped.
void wait_for_release();

// The cell corner under a screen position.
int16_t snap(int16_t v);
