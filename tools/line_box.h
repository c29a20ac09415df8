// The line and box tools, with rubber bands that follow the pointer.
#pragma once
#include <cstdint>

constexpr uint8_t BAND_COLOUR = 14;
constexpr int NO_BAND = -99999;  // no band drawn yet

// Draws one straight line of cells from the left button's press to its release.
void line_tool();
// Draws one ring of cells through the corners of a press and its release.
void box_tool();
