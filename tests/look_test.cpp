// The calculator's colours on the canvas (Alt+K): the pixels painted, the status bar left as
// it is, and the choice kept in the preferences for the next start, not in VELDOR.CFG.
#include <gtest/gtest.h>

#include <filesystem>

#include "canvas/canvas.h"
#include "canvas/look.h"
#include "device/screen.h"
#include "settings/preferences.h"
#include "tests/test_support.h"

namespace {

const ScriptKey ALT_K = extended_key(0x25);

// The framebuffer's entries of a session that painted the cell (10, 10) at zoom 2, pressed
// Alt+K as often as asked, and left the canvas as it was then.
struct Painted {
    uint8_t set, clear, grid, bar;
};

Painted run_session(int alt_k_presses) {
    fresh_machine();
    std::vector<ScriptStep> steps = click(20, 20);
    for (int i = 0; i < alt_k_presses; ++i) steps = steps + std::vector<ScriptStep>{keys({ALT_K}, 3)};
    EXPECT_EQ(run_program(session(steps)), 0);
    const auto at = [](int x, int y) { return framebuffer[y * SCREEN_WIDTH + x]; };
    return {at(21, 21), at(31, 21), at(30, 20), at(5, 190)};
}

}  // namespace

TEST(CalculatorLook, AltKPaintsTheCalculatorsColoursAndTheNextStartKeepsThem) {
    ScratchDir dir;
    const LookColours editor = {INK_COLOUR, BLANK_COLOUR, GRID_COLOUR};
    struct Case {
        const char* what;
        int presses;
        bool calculator;  // the look after the session
    };
    const Case cases[] = {
        {"the default look", 0, false},
        {"Alt+K", 1, true},
        {"a start after it: remembered", 0, true},
        {"Alt+K again: the editor's own", 1, false},
        {"a start after that", 0, false},
    };
    for (const Case& c : cases) {
        Painted p = run_session(c.presses);
        EXPECT_EQ(canvas_look() == CanvasLook::Calculator, c.calculator) << c.what;
        LookColours look = look_colours();
        EXPECT_EQ(p.set, look.ink) << c.what;
        EXPECT_EQ(p.clear, look.clear) << c.what;
        EXPECT_EQ(p.grid, look.grid) << c.what;
        EXPECT_EQ(p.bar, BAR_FIRST_COLOUR + 4) << c.what << ": the status bar as it is";
        if (c.calculator) {
            EXPECT_NE(look.ink, editor.ink) << c.what;
            EXPECT_NE(look.clear, editor.clear) << c.what;
            EXPECT_NE(look.grid, editor.grid) << c.what;
        } else {
            EXPECT_EQ(look.ink, editor.ink) << c.what;
            EXPECT_EQ(look.clear, editor.clear) << c.what;
            EXPECT_EQ(look.grid, editor.grid) << c.what;
        }
    }
    EXPECT_EQ(preference("look"), "editor");
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "-config/veldor/preferences"));
    EXPECT_FALSE(std::filesystem::exists("VELDOR.CFG")) << "the settings file stays as it was";
}

TEST(CalculatorLook, ItsPaletteEntriesAreDarkInkOnALightGreyGreenWithDarkerDots) {
    ScratchDir dir;
    fresh_machine();
    screen_open();
    load_look_palette();
    choose_canvas_look(CanvasLook::Calculator);
    PaletteTable table;
    read_palette(&table);
    const LookColours look = look_colours();
    auto rgb = [&](uint8_t entry) { return std::vector<int>(table.rgb + 3 * entry, table.rgb + 3 * entry + 3); };
    auto brightness = [&](uint8_t entry) { return rgb(entry)[0] + rgb(entry)[1] + rgb(entry)[2]; };
    EXPECT_LT(brightness(look.ink), brightness(look.grid));
    EXPECT_LT(brightness(look.grid), brightness(look.clear));
    EXPECT_GT(rgb(look.clear)[1], rgb(look.clear)[0]) << "green over red";
    EXPECT_GT(rgb(look.clear)[1], rgb(look.clear)[2]) << "and over blue";
    canvas_look_reset();
}
