// The recovery file that a terminating signal leaves behind for a changed image.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "canvas/canvas.h"
#include "grobfile/image_files.h"
#include "pc/mouse_driver.h"
#include "services/process.h"
#include "tests/test_support.h"

namespace {
// Plays a scripted session in a death test's child process, lets a signal end it, and has the
// parent check the exit status, the message on stderr and the recovery file. Steps for the
// pointer, the keys and the signal are joined with + into one script, with the signal last. Each
// session starts from a fresh machine and its own scratch folder, so the recovery file's name
// depends only on what the test put there.
std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, HELD)}; }

// The buttons argument lets the signal arrive in the middle of a drag: signal_step(SIGINT, 1)
// keeps the button down, so no release ends the line first.
std::vector<ScriptStep> signal_step(int number, int buttons = 0) {
    ScriptStep step;
    step.buttons = buttons;
    step.signal = number;
    step.polls = HELD;
    return {step};
}

// Runs the program as main does, in the death test's child, until the signal ends it.
void run_until_the_signal(const Script& script) {
    process_start();
    // A return from here would leave the child alive, and EXPECT_EXIT would report that it failed
    // to die.
    run_program(script);
}

// The set cells of a GROB file as "column,row" pairs, and its size; "unreadable" when it is not one.
std::string cells_of(const char* name) {
    Image image;
    ImageFacts facts;
    if (read_image_file(name, image, facts) != 0) return "unreadable";
    return set_pixels_text(image);
}
}  // namespace

TEST(Recovery, ASignalWritesTheImageTheUserHadAndExitsWith128PlusItsNumber) {
    struct Case {
        const char* what;
        int signal;
        std::vector<ScriptStep> steps;
        std::string cells;
    };
    const ScriptKey F2 = extended_key(0x3C);
    // At zoom 2 a screen position halves into a cell: (40, 42) is cell (20, 21). The first case
    // recovers the full image although the region picked for the save ends at cell (15, 15). In
    // the second the band is only on the screen, so just the clicked cell remains. The third
    // divides by 3: x from 30 to 60 gives cells 10 to 20 of an unfinished stroke.
    const std::vector<Case> cases = {
        {"at the save dialog's name prompt", SIGTERM,
         click(20, 20) + click(40, 42) + press(F2) +
             std::vector<ScriptStep>{at(0, 0, 0, HELD), at(0, 0, 1, HELD), at(30, 30, 1, HELD), at(30, 30, 0, HELD)} +
             signal_step(SIGTERM),
         "159x93: 10,10 20,21"},
        {"during a line's drag, its band on the canvas", SIGINT,
         click(20, 20) + press(plain_key('l')) +
             std::vector<ScriptStep>{at(50, 50, 0, HELD), at(50, 50, 1, HELD), at(90, 70, 1, HELD)} +
             signal_step(SIGINT, 1),
         "159x93: 10,10"},
        {"in the middle of a pen stroke at zoom 3", SIGHUP,
         press(plain_key('+')) + std::vector<ScriptStep>{at(30, 30, 1, HELD), at(60, 30, 1, HELD)} +
             signal_step(SIGHUP, 1),
         "159x93: 10,10 11,10 12,10 13,10 14,10 15,10 16,10 17,10 18,10 19,10 20,10"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        script.steps = c.steps;
        EXPECT_EXIT(run_until_the_signal(script), testing::ExitedWithCode(128 + c.signal),
                    "^Veldor: image saved as VELDOR-RECOVERED.GRO\n$")
            << c.what;
        EXPECT_EQ(cells_of("VELDOR-RECOVERED.GRO"), c.cells) << c.what;
    }
}

TEST(Recovery, NeverReplacesAnEarlierFileAndWritesNothingForAnUnchangedImage) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("VELDOR-RECOVERED.GRO", "first");
    // Lower case counts as taken too: this file blocks VELDOR-RECOVERED-1.GRO, so the number goes
    // on to 2.
    write_file_bytes("veldor-recovered-1.gro", "second");
    Script script;
    script.steps = click(20, 20) + signal_step(SIGTERM);
    EXPECT_EXIT(run_until_the_signal(script), testing::ExitedWithCode(143),
                "^Veldor: image saved as VELDOR-RECOVERED-2.GRO\n$");
    EXPECT_EQ(read_file_bytes("VELDOR-RECOVERED.GRO"), "first");
    EXPECT_EQ(read_file_bytes("veldor-recovered-1.gro"), "second");
    EXPECT_EQ(cells_of("VELDOR-RECOVERED-2.GRO"), "159x93: 10,10");

    fresh_machine();
    ScratchDir empty;
    // Key 0x1A is Ctrl+Z: it undoes the click, so the image is as it began and the signal writes
    // neither a file nor a message.
    script.steps = click(20, 20) + press(plain_key(0x1A)) + signal_step(SIGTERM);
    EXPECT_EXIT(run_until_the_signal(script), testing::ExitedWithCode(143), "^$");
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(Recovery, QuitUser1User2AndAlarmEndTheEditorAsTermDoesWithTheirOwnStatus) {
    for (int number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        script.steps = click(20, 20) + signal_step(number);
        // ExitedWithCode rejects a child killed by a signal, so the program has to catch each one
        // and exit by itself, for SIGALRM (14) with 142.
        EXPECT_EXIT(run_until_the_signal(script), testing::ExitedWithCode(128 + number),
                    "^Veldor: image saved as VELDOR-RECOVERED.GRO\n$")
            << strsignal(number);
        EXPECT_EQ(cells_of("VELDOR-RECOVERED.GRO"), "159x93: 10,10") << strsignal(number);
    }
}

TEST(Recovery, AFolderThatCannotTakeTheFileSendsItToTheStateFolderOrSaysItIsLost) {
    struct Case {
        const char* what;
        const char* state_home;  // inside the scratch folder
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a state folder to be made", "state", "^Veldor: image saved as .*/state/veldor/VELDOR-RECOVERED.GRO\n$"},
        {"a state folder that is a file", "plain-file", "^Veldor: the image could not be saved\n$"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        // With a plain file in place of the state folder, no veldor folder can be made under it.
        write_file_bytes("plain-file", "not a folder");
        std::string state_home = dir.file(c.state_home);
        std::string gone = dir.file("gone");
        // The child moves into this folder and removes it, which makes writing there fail even for
        // root. The parent's own working folder does not change.
        std::filesystem::create_directory(gone);
        Script script;
        script.steps = click(20, 20) + signal_step(SIGTERM);
        ::setenv("XDG_STATE_HOME", state_home.c_str(), 1);
        EXPECT_EXIT(
            {
                std::filesystem::current_path(gone);
                std::filesystem::remove(gone);  // a folder that is no more takes no file
                run_until_the_signal(script);
            },
            testing::ExitedWithCode(143), c.expected)
            << c.what;
        ::unsetenv("XDG_STATE_HOME");
        if (std::string(c.state_home) == "state") {
            EXPECT_EQ(cells_of((state_home + "/veldor/VELDOR-RECOVERED.GRO").c_str()), "159x93: 10,10");
            // The mask drops the set-id and sticky bits; the folder made must be open to its owner
            // alone (0700).
            EXPECT_EQ(std::filesystem::status(state_home + "/veldor").permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all);
        }
    }
}
