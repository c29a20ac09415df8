// The coordinate readout in the status bar and its 3 x 5 digit font.
#pragma once
#include <cstdint>

constexpr int16_t FONT_COLOUR = 15;

// Set to 1 to force the next update_readout to redraw.
extern int16_t readout_refresh;

// Forgets the cell the readout shows, as at start-up.
void readout_reset();

class View;

// Polls the mouse and redraws the readout when the cell of the view under the pointer changed.
void update_readout(const View& view);

// Draws up to 200 characters, 4 pixels apart, wrapping past x 316 to column 0, 6 rows down.
void draw_text(int16_t x, int16_t y, const char* text);

// Draws the glyph of ch in the 3 x 5 cell at (x, y); nothing when ch has none.
void draw_glyph(int16_t x, int16_t y, char ch);
