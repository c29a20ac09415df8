// The two resets tests start from: nothing one run of the program leaves behind reaches the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "shell/shell.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {
// The box is 51 by 7 pixels, both corners included; a single pixel that is not colour 0 makes the
// answer false.
bool readout_box_is_black() {
    for (int y = 190; y <= 196; ++y)
        for (int x = 130; x <= 180; ++x)
            if (framebuffer[y * 320 + x] != 0) return false;
    return true;
}
}  // namespace

TEST(EditorReset, PutsBackWhatARunOfTheProgramChanged) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("VELDOR.CFG", "RESOLUTION 1 PORT 1");
    Script script;
    script.steps = {at(100, 50, 0, 5), keys({plain_key('+')}, 5), at(120, 60, 1, 5), at(120, 60, 0, 5),
                    keys({alt_x()}), keys({plain_key('y')})};
    ASSERT_EQ(run_program(script), 0);
    ASSERT_EQ(current_page().view().zoom(), 3);
    ASSERT_EQ(resolution_index, 1);
    ASSERT_EQ(undo_steps(current_page()), 1) << "the stroke; a zoom switch is no step";

    fresh_machine();  // the modules' resets and an editor made afresh
    EXPECT_EQ(current_page().view().zoom(), 2);
    EXPECT_EQ(current_page().document().width(), 159);
    EXPECT_EQ(current_page().document().height(), 93);
    EXPECT_EQ(current_page().view().origin_x(), 0);
    EXPECT_EQ(resolution_index, 0);
    EXPECT_EQ(printer_port, 0);
    EXPECT_EQ(framebuffer, nullptr);
    EXPECT_EQ(undo_steps(current_page()), 0);
    EXPECT_EQ(redo_steps(current_page()), 0);
    // The mouse is back in text units: a move by one unit is eight of the driver's.
    the_mouse.move_to(3, 2);
    EXPECT_EQ(mouse_driver_view().x, 24);
    EXPECT_EQ(mouse_driver_view().y, 16);
    // The readout shows cell (0, 0) again, so a pointer over that cell draws nothing.
    screen_open();
    the_mouse.use_pixel_units();
    script_start(Script{{at(0, 0)}});
    update_readout(current_page().view());
    EXPECT_TRUE(readout_box_is_black());
}

TEST(MachineReset, ThrowsAwayAnOpenReplacementAndForgetsTheDirectorySearch) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("A.GRO", "old");
    write_file_bytes("B.GRO", "b");
    // The stream is not closed before the reset, so the replacement is still pending and A.GRO has
    // to keep its old bytes.
    FILE* file = dos_open("A.GRO", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("half written", file);
    char name[32];
    ASSERT_EQ(dos_find_first("*.GRO", name, sizeof name), 0);

    machine_reset();
    // Two files match and only one was taken, so -1 means the search was forgotten, not that it
    // ran out of names.
    EXPECT_EQ(dos_find_next(name, sizeof name), -1);
    EXPECT_EQ(read_file_bytes("A.GRO"), "old");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2) << "no half-written file is left beside the old one";
}
