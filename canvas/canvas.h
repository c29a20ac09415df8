// The canvas: image pixels shown as cells of zoom x zoom screen pixels on a dotted grid,
// and the status bar below it.
#pragma once
#include <cstdint>

#include "device/screen.h"

constexpr uint8_t INK_COLOUR = 15;
constexpr uint8_t GRID_COLOUR = 25;
// The view's guides (F7, F10): the grid's lines and the calculator screen's outline.
constexpr uint8_t GRID_LINE_COLOUR = 2;
constexpr uint8_t SCREEN_GUIDE_COLOUR = 12;
// A picture traced under the cells (Ctrl+R): a dark grey of the default palette's ramp.
constexpr uint8_t TRACE_COLOUR = 19;
// The frame before's pixels under the clear cells, while the onion skin is on (F6): light blue.
constexpr uint8_t ONION_COLOUR = 9;
constexpr uint8_t BLANK_COLOUR = 0;
constexpr uint8_t BAR_FIRST_COLOUR = 100;

struct ImageSize {
    int16_t width;
    int16_t height;
};

// One byte per image pixel, row-major: GRID_COLOUR for a clear pixel, any other value set
// (what the file readers and writers take).
using CellBuffer = uint8_t*;

// Paints the size x size screen pixels of the cell at (x, y) by the mode.
void draw_cell(int16_t x, int16_t y, int size, uint8_t colour, int16_t mode);

// Loads the grey ramp into entries 100..114 and paints the status bar rows 186..199.
void draw_status_bar();
