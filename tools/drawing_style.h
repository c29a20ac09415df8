// How drawing lays its ink: shapes filled or not, the pattern, and the symmetry about the
// page's centre lines; and the one place ink is laid with them, so the pen, the shapes, the
// fill and a dropped block all honour them alike.
#pragma once
#include <string>

#include "image/image.h"
#include "image/symmetry.h"
#include "tools/tool_loop.h"

struct DrawingStyle {
    bool filled = false;             // the box and the ellipse set every pixel inside too
    int pattern = 0;                 // one of the sixteen patterns; 0 is solid ink
    Symmetry symmetry = Symmetry::Off;
};

// The style drawing uses now (F9, P and Alt+P, F8 change it).
DrawingStyle& drawing_style();

// Back to unfilled, solid and no symmetry, as at start-up.
void drawing_style_reset();

// What the title says of the style ("filled - pattern 5 of 16 - mirror |"); "" for the
// style at start-up. Shown in the title at once by the changes below.
std::string drawing_style_text();

// F9, P, Alt+P and F8: the style's next setting, shown in the title.
void toggle_filled(const Page& page);
void next_drawing_pattern(const Page& page);
void previous_drawing_pattern(const Page& page);
void next_drawing_symmetry(const Page& page);

// Sets the pixels of the shape (its top-left at (x, y) of the document) where the pattern
// has ink, with its mirror images, and shows them.
void lay_shape(ToolContext page, const Image& shape, int x, int y);

// The pen at one pixel: ink sets it where the pattern has ink, no ink clears it; with its
// mirror images. Shows what changed.
void lay_pixel(ToolContext page, int x, int y, bool ink);

// Lays a block (its top-left at (x, y)) by the paste mode, with its mirror images laid
// together (where they overlap, their ink joins), and shows it. The pattern does not
// apply: a block carries its own pixels.
void lay_block(ToolContext page, const Image& block, int x, int y, PasteMode mode);
