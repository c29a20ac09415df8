// The line and box tools, with rubber bands that follow the pointer.
#pragma once
#include <cstdint>

constexpr uint8_t BAND_COLOUR = 14;
constexpr int16_t NO_BAND = 9999;

void line_tool();
void box_tool();
