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

// The grey levels' shades: from this entry, 8 for each look and number of levels (4, then
// 8), a level's entry at its number.
constexpr int SHADES_FIRST = 120;
int shade_entry(bool calculator, int levels, int level) {
    return SHADES_FIRST + (calculator ? 16 : 0) + (levels == 8 ? 8 : 0) + level;
}
// The editor look's clear and ink as six-bit grey: black and white.
constexpr uint8_t EDITOR_CLEAR_RGB[3] = {0, 0, 0}, EDITOR_INK_RGB[3] = {63, 63, 63};

constexpr const char* PREFERENCE = "look";

CanvasLook look = CanvasLook::Editor;

}  // namespace

LookColours look_colours() {
    if (look == CanvasLook::Calculator) return {CALCULATOR_INK, CALCULATOR_CLEAR, CALCULATOR_GRID};
    return {INK_COLOUR, BLANK_COLOUR, GRID_COLOUR};
}

uint8_t level_colour(int level, int levels) {
    const LookColours colours = look_colours();
    if (level <= 0) return colours.clear;
    if (level >= levels - 1) return colours.ink;
    return static_cast<uint8_t>(shade_entry(look == CanvasLook::Calculator, levels, level));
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
    for (const bool calculator : {false, true}) {
        const uint8_t* clear = calculator ? CALCULATOR_RGB[0] : EDITOR_CLEAR_RGB;
        const uint8_t* ink = calculator ? CALCULATOR_RGB[1] : EDITOR_INK_RGB;
        for (const int levels : {4, 8}) {
            const int top = levels - 1;
            for (int level = 1; level < top; ++level) {
                for (int c = 0; c < 3; ++c) {
                    const int value = (clear[c] * (top - level) + ink[c] * level + top / 2) / top;
                    table.rgb[3 * shade_entry(calculator, levels, level) + c] = static_cast<uint8_t>(value);
                }
            }
        }
    }
    write_palette(&table);
}

void canvas_look_reset() { look = CanvasLook::Editor; }
