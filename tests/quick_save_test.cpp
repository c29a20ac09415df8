// Ctrl+S and the quit question's S: the whole document to its file, or to a name asked for.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "formats/grob_format.h"
#include "host/script_host.h"
#include "tests/test_support.h"

namespace {

const ScriptKey F3 = extended_key(0x3D), CTRL_S = plain_key(0x13), ALT_I = extended_key(0x17);

std::vector<ScriptStep> click_at(int x, int y) { return {at(x, y, 1, 3), at(x, y, 0, 3)}; }
std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, 2)}; }

// The bytes a save writes for a clear image of the size with the given pixels set.
std::string grob_with(int width, int height, const std::vector<std::pair<int, int>>& set) {
    Image image;
    EXPECT_TRUE(image.create(width, height));
    for (auto [x, y] : set) image.set(x, y, true);
    return grob_bytes(image);
}

int screens_showing(const std::string& text) {
    return static_cast<int>(std::count_if(script_waiting_screens().begin(), script_waiting_screens().end(),
                                          [&](const std::string& s) { return s.find(text) != std::string::npos; }));
}

TEST(QuickSave, CtrlSWritesTheLoadedFileWholeWithNoQuestion) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("FROG.GRO", grob_with(131, 64, {{5, 5}}));
    Script script;
    script.steps = press(F3) + click_at(20, 20) + press(CTRL_S) + at(300, 170, 0, 3) + press(alt_x());
    script.lines = {"FROG"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(read_file_bytes("FROG.GRO"), grob_with(131, 64, {{5, 5}, {10, 10}}));
    EXPECT_EQ(screens_showing("Name of file:"), 0) << "only the load asked for a name";
    EXPECT_EQ(screens_showing("Quit anyway"), 0) << "the saved image quits without the question";
    EXPECT_TRUE(script_window_title().starts_with("FROG.GRO - ")) << "no * of unsaved changes: " << script_window_title();
}

TEST(QuickSave, CtrlSWritesThePageAtItsOwnSizeAfterAChangeOfSize) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("FROG.GRO", grob_with(131, 64, {{5, 5}, {120, 10}}));
    Script script;
    // Narrower and taller: the cut column goes, the new rows are clear and saved all the same.
    script.steps = press(F3) + press(ALT_I) + press(CTRL_S) + at(300, 170, 0, 3) + press(alt_x());
    script.lines = {"FROG", "100x70"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(read_file_bytes("FROG.GRO"), grob_with(100, 70, {{5, 5}}));
    EXPECT_EQ(screens_showing("Quit anyway"), 0) << "the whole page was saved";
}

TEST(QuickSave, CtrlSOnANewImageAsksForANameOnceThenSavesThereAgain) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    script.steps = click_at(20, 20) + press(CTRL_S) + at(300, 170, 0, 3) + click_at(24, 20) + press(CTRL_S) +
                   at(300, 170, 0, 3) + press(alt_x());
    script.lines = {"new"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(screens_showing("SAVE the whole image to file:"), 0) << "the typed line is taken at once";
    EXPECT_EQ(read_file_bytes("new.GRO"), grob_with(159, 93, {{10, 10}, {12, 10}}));
    EXPECT_EQ(screens_showing("Quit anyway"), 0);
    EXPECT_TRUE(script_window_title().starts_with("new.GRO - ")) << "no * of unsaved changes: " << script_window_title();
}

TEST(QuickSave, TheQuitQuestionsSSavesThenQuitsAndAFailedSaveStaysWithItsMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::deque<std::string> lines;
        const char* file;
        bool saves;
    };
    const Case cases[] = {
        {"the file it was opened from", {"FROG"}, {}, "FROG.GRO", true},
        {"a new image, after its name", {}, {"made"}, "made.GRO", true},
        {"a name that is a folder", {}, {"dir.GRO"}, nullptr, false},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("FROG.GRO", grob_with(131, 64, {}));
        ::mkdir("dir.GRO", 0755);
        Script script;
        script.steps = click_at(20, 20) + press(alt_x()) + press(plain_key('s'));
        if (!c.saves) script.steps = script.steps + press(plain_key(' ')) + press(alt_x()) + press(plain_key('y'));
        script.lines = c.lines;
        std::string out;
        EXPECT_EQ(run_program(script, c.args, &out), 0) << c.what;
        EXPECT_EQ(screens_showing("Press S to save it and quit."), c.saves ? 1 : 2) << c.what;
        if (c.saves) {
            int width = c.args.empty() ? 159 : 131, height = c.args.empty() ? 93 : 64;
            EXPECT_EQ(read_file_bytes(c.file), grob_with(width, height, {{10, 10}})) << c.what;
        } else {
            EXPECT_EQ(screens_showing("ERROR - File NOT saved!"), 1) << c.what;
        }
        EXPECT_NE(out.find(" Thank you for using Veldor. \n"), std::string::npos) << c.what;
    }
}

TEST(QuickSave, AFullDiskGivesTheCauseOnASecondLineAndKeepsTheFileForCtrlSAndTheQuitQuestionsS) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    struct Case {
        const char* what;
        std::vector<ScriptStep> save;
    };
    const Case cases[] = {
        {"Ctrl+S", press(CTRL_S) + press(plain_key(' '))},
        {"S at the quit question", press(alt_x()) + press(plain_key('s')) + press(plain_key(' '))},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        ::mkdir("disk", 0755);
        if (::mount("tmpfs", "disk", "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
        const std::string old = grob_with(131, 64, {{5, 5}});
        write_file_bytes("disk/FROG.GRO", old);
        FILE* filler = std::fopen("disk/filler", "wb");
        while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        Script script;
        script.steps = click_at(20, 20) + c.save + at(300, 170, 0, 3) + press(alt_x()) + press(plain_key('y'));
        EXPECT_EQ(run_program(script, {"disk/FROG.GRO"}), 0) << c.what;
        EXPECT_EQ(screens_showing(" ERROR - File NOT saved! "), 1) << c.what;
        EXPECT_EQ(screens_showing(" No space left on device "), 1) << c.what;
        EXPECT_EQ(read_file_bytes("disk/FROG.GRO"), old) << c.what;
        ::umount("disk");
    }
}

}  // namespace
