// The two looks of the canvas and the preference that keeps the chosen one.
#include "canvas/look.h"

#include "canvas/canvas.h"
#include "device/screen.h"
#include "settings/preferences.h"

namespace {

// The calculator look's palette entries, above the status bar's ramp (100..114).
constexpr uint8_t CALCULATOR_CLEAR = 116, CALCULATOR_INK = 117, CALCULATOR_GRID = 118;
// Six-bit red, green and blue: the light grey-green of the HP 48's screen, its dark pixels,
// and grid dots a little darker than the screen.
constexpr uint8_t CALCULATOR_RGB[3][3] = {{45, 48, 40}, {10, 12, 9}, {37, 40, 33}};

constexpr const char* PREFERENCE = "look";

CanvasLook look = CanvasLook::Editor;

}  // namespace

LookColours look_colours() {
    if (look == CanvasLook::Calculator) return {CALCULATOR_INK, CALCULATOR_CLEAR, CALCULATOR_GRID};
    return {INK_COLOUR, BLANK_COLOUR, GRID_COLOUR};
}

CanvasLook canvas_look() { return look; }

bool choose_canvas_look(CanvasLook chosen) {
    look = chosen;
    return set_preference(PREFERENCE, chosen == CanvasLook::Calculator ? "calculator" : "editor");
}

void load_canvas_look() { look = preference(PREFERENCE) == "calculator" ? CanvasLook::Calculator : CanvasLook::Editor; }

void load_look_palette() {
    PaletteTable table;
    read_palette(&table);
    const uint8_t entries[3] = {CALCULATOR_CLEAR, CALCULATOR_INK, CALCULATOR_GRID};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) table.rgb[3 * entries[i] + c] = CALCULATOR_RGB[i][c];
    write_palette(&table);
}

void canvas_look_reset() { look = CanvasLook::Editor; }
