// The canvas: image pixels shown as cells of zoom x zoom screen pixels on a dotted grid.
#pragma once
#include <cstdint>

#include "device/screen.h"

constexpr uint8_t INK_COLOUR = 15;
constexpr uint8_t GRID_COLOUR = 25;
constexpr uint8_t BLANK_COLOUR = 0;
constexpr uint8_t BAR_FIRST_COLOUR = 100;

struct ImageSize {
    int16_t width;
    int16_t height;
};

// One byte per image pixel, row-major: GRID_COLOUR for a clear pixel, any other value set.
using CellBuffer = uint8_t*;

extern int16_t zoom;
extern ImageSize canvas_size;

// The zoom and canvas size the program starts with.
void canvas_reset();

// A buffer of width x height bytes from the heap, or nullptr when none can be had.
CellBuffer take_cell_buffer(ImageSize size);
void release_cell_buffer(CellBuffer buffer);

// Paints the zoom x zoom pixels of the cell at (x, y) by the mode.
void draw_cell(int16_t x, int16_t y, uint8_t colour, int16_t mode);

// Writes the grid dots of an all-clear canvas onto a black one.
void draw_grid();

// Sets rows 0..185, the right margin included, to black.
void clear_canvas();

// Clears the cells from (x0, y0) up to, not including, (x1, y1).
void clear_cells(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Reads size.width x size.height cells from (x0, y0) into the buffer, row by row.
void capture_cells(int16_t x0, int16_t y0, ImageSize size, CellBuffer buffer);

// Paints the buffer's set cells from (x0, y0), cut at the canvas edge; clear bytes leave
// the cell under them as it was.
void paste_cells(int16_t x0, int16_t y0, ImageSize size, const uint8_t* buffer);

// Loads the grey ramp into entries 100..114 and paints the status bar rows 186..199.
void draw_status_bar();
