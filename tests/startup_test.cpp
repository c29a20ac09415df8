// Start-up, the settings file, the event loop's idle pass and shutdown.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "pc/vga.h"
#include "shell/shell.h"
#include "tests/test_support.h"

// The cases take the second and fourth words as the values, whatever the other words say and
// whatever white space parts them. The resolution is held to 1..4 and the port to 0..1, so RES 9
// gives 4 and PORT 2 gives 1. A missing file gives 3 and 0, but an empty one 1 and 0. After a
// value that is no number the port is not taken either: "RES x PORT 1" gives 1 and 0.
TEST(Settings, AreReadClampedAndDefaulted) {
    struct Case {
        const char* content;  // nullptr: no file
        int resolution, port;
    };
    const std::string long_word(300, 'w');
    const std::string long_words = long_word + " 2 " + long_word + " 1";
    const std::vector<Case> cases = {
        {nullptr, 3, 0},          {"RES 9 PORT -4", 4, 0}, {"RES 0 PORT 2", 1, 1},
        {"", 1, 0},               {"a\n2\n\nb\t1 trailing", 2, 1}, {long_words.c_str(), 2, 1},
        {"RES x PORT 1", 1, 0},   {"RES 4", 4, 0},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        if (c.content != nullptr) write_file_bytes("VELDOR.CFG", c.content);
        // No case expects resolution 0, so a read_settings that left the variable alone would fail
        // instead of passing on the last case's value.
        resolution_index = 0;
        printer_port = 0;
        read_settings();
        EXPECT_EQ(resolution_index, c.resolution) << (c.content ? c.content : "(no file)");
        EXPECT_EQ(printer_port, c.port) << (c.content ? c.content : "(no file)");
    }
}

TEST(Startup, WithoutAMouseRefusesWithExitCode1AndOpensNoWindow) {
    fresh_machine(false);
    std::string out;
    EXPECT_EQ(run_program(Script{}, {}, &out), 1);
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(out.rfind("\n VELDOR v0.5 - ", 0), 0u) << out;
    EXPECT_NE(out.find(" \n Sorry, you need a mouse to use Veldor. \n"), std::string::npos) << out;
    EXPECT_FALSE(script_window_opened());
    EXPECT_EQ(vga().mode, 3);
}

TEST(Startup, ShowsTheCanvasAndAltXSaysFarewellWithExitCode0) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    script.steps = {at(100, 50, 0, 5), keys({alt_x()})};
    std::string out;
    EXPECT_EQ(run_program(script, {}, &out), 0);
    EXPECT_EQ(out.rfind(" Thank you for using Veldor. \n", 0), 0u) << out;
    EXPECT_NE(out.find("\n Note: \n\n   This is a BETA version of Veldor. \n"
                       "   If you find any bugs, or have any suggestions for \n"),
              std::string::npos);
    EXPECT_NE(out.find(": \n\n   "), std::string::npos);
    EXPECT_TRUE(out.ends_with(" \n\n   See you in the next version! \n")) << out;
    EXPECT_EQ(vga().mode, 3);
    // The graphics screen as it was before the farewell: the empty canvas.
    EXPECT_EQ(vga().framebuffer[0], GRID_COLOUR);
    // Row 193 lies below the canvas, whose rows are 0..185.
    EXPECT_EQ(vga().framebuffer[193 * 320], 107);
}

TEST(Startup, AltXWithAButtonHeldStillRunsThePenOnce) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    // This step is built by hand, so its x is in driver units: 40 is screen column 20. The button
    // and Alt+X arrive together and last one poll.
    script.steps = {at(20, 20, 0, 3), ScriptStep{40, 20, 1, {alt_x()}, 1}};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(vga().framebuffer[20 * 320 + 20], INK_COLOUR);
}

TEST(EventLoop, IdlePassHoldsThePointerAboveTheStatusBar) {
    fresh_machine();
    ScratchDir dir;
    // F12 ends with the range 0..199; the pointer is then asked to go to row 199.
    Script script;
    script.steps = {at(100, 50, 0, 2), keys({extended_key(0x86)}, 2), at(100, 199, 0, 3)};
    ScriptStep check;
    check.keys = {alt_x()};
    script.steps.push_back(check);
    int max_y_seen = 0;
    EXPECT_EQ(run_program(script), 0);
    // The driver's state outlives the run, so the pointer's last row can be read here.
    max_y_seen = mouse_driver_view().y;
    EXPECT_EQ(max_y_seen, 185);
    EXPECT_EQ(mouse_driver_view().max_y, 185);
}

TEST(EventLoop, UnlistedKeysDoNothing) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    script.steps = {at(100, 50, 0, 2), keys({plain_key('D'), plain_key('d'), plain_key(27), plain_key('x'),
                                              extended_key(0x3E), extended_key(0x11)}, 5),
                    keys({alt_x()})};
    EXPECT_EQ(run_program(script), 0);
    int set = 0;
    // Adds 1 for each ink pixel in canvas rows 0..185; the status bar below is not counted.
    for (int i = 0; i < 320 * 186; ++i) set += vga().framebuffer[i] == INK_COLOUR;
    EXPECT_EQ(set, 0);
}
