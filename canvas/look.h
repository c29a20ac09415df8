// The canvas's look: the editor's own (ink on black with grid dots) or the calculator's
// screen (dark pixels on its light grey-green, darker grid dots), remembered between starts.
// The status bar, the text screens and the canvas beyond the image keep their colours.
#pragma once
#include <cstdint>

enum class CanvasLook { Editor, Calculator };

// The palette entries the view paints an image pixel with in the look in force.
struct LookColours {
    uint8_t ink;    // a set pixel, all over
    uint8_t clear;  // a clear pixel but for its top-left
    uint8_t grid;   // a clear pixel's top-left
};
LookColours look_colours();

// The palette entry a pixel of a grey page is painted with all over: the look's ink for the
// highest level, a shade of its own between the clear cell's colour and ink for each level
// between (the caller paints level 0 as a clear cell).
uint8_t level_colour(int level, int levels);

CanvasLook canvas_look();

// Takes the look, and keeps it for the next start (in the preferences, not VELDOR.CFG).
// False when it could not be kept; the look is taken all the same.
bool choose_canvas_look(CanvasLook look);

// Takes the look kept by an earlier start, if any.
void load_canvas_look();

// Loads the calculator look's colours into their palette entries (116..118) and the grey
// levels' shades of both looks (120..150), after a mode set put back the default palette.
void load_look_palette();

// Back to the editor's own look, nothing read.
void canvas_look_reset();
