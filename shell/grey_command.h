// Alt+G: a page one bit or grey in 4 or 8 levels, asked for on the text screen.
#pragma once
#include <cstdint>

class Page;

// The planes of the levels typed ("2", "4" or "8", blanks around allowed), 0 for
// anything else.
int grey_planes_typed(const char* text);

// Asks "Grey levels (2, 4 or 8): " and, going from one bit to grey where the image's height
// is a multiple of the new planes, "Are the planes stacked in the image (Y/N)? ". Every
// frame takes the new levels (one change, the caller's undo step): stacked planes are taken
// as they lie, otherwise each pixel's level is carried over (set: the highest, clear: 0;
// back to one bit, set where at least half the highest). Esc, an empty answer or the levels
// the page has already change nothing; other answers and a result too large are refused
// with a message. Returns 0.
int16_t grey_levels_command(Page& page);

// A digit in a grey page: the level the pen, lines, boxes and fills paint from now on, shown
// in the title. Nothing in one bit or for a level the page has not.
void choose_pen_level(Page& page, int level);
