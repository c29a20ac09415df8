// Region picking, block placement, cell outlines and cell lines: what the tools share.
#pragma once
#include <cstdint>

#include "image/image.h"
#include "tools/band.h"
#include "tools/tool_loop.h"

// Lets the user drag out a rectangle of the document, or take all of it with Ctrl+A; 1 when
// cancelled with Esc, else 0 with the area, which ends before the cell where the button was
// let go and is cut at the document's edges.
int16_t pick_region(Page& page, Rect& area);

// The same: every region pick takes Ctrl+A (kept for the callers that name it).
int16_t pick_region_or_all(Page& page, Rect& area);

// A picked region: the area of the document and a copy of its pixels.
struct CapturedRegion {
    Rect area;
    Image block;
};
enum class RegionCapture { Captured, Cancelled, NoRoom };

// What copy, move, save, print and send begin with: a region picked and its pixels copied.
// Cancelled when Esc ended the picking, NoRoom when the copy could not be had.
RegionCapture pick_and_capture(Page& page, CapturedRegion& region, bool stacked = false);

// An outline of a width x height block of cells follows the pointer until a click drops
// it; 1 when cancelled with Esc, else 0 with (x, y) the image pixel of its top-left cell.
int16_t place_block(Page& page, int& x, int& y, int width, int height);

// Draws the ring of cells at the zoom through two opposite corner cells, in screen pixels.
void outline_cells(int zoom, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// Draws a straight line of whole cells at the zoom between two screen positions.
void draw_cell_line(int zoom, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, int16_t mode);

// The corner of the cell at the zoom under a screen position.
int16_t snap(int zoom, int16_t v);
