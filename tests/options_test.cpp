// The options: --help and --version without a display, usage errors, the image argument.
#include <gtest/gtest.h>

#include "pc/vga.h"
#include "shell/shell.h"
#include "tests/test_support.h"

TEST(Options, HelpAndVersionAnswerOnStandardOutputWithoutAMouseOrAWindow) {
    struct Case {
        std::vector<std::string> args;
        std::string starts_with;
    };
    for (const Case& c : std::vector<Case>{{{"--version"}, "veldor 0.5\n"},
                                           {{"--help"}, "Usage: veldor [IMAGE...]\n"},
                                           {{"-h", "ignored.GRO"}, "Usage: veldor [IMAGE...]\n"}}) {
        fresh_machine(false);
        std::string out;
        EXPECT_EQ(run_program(Script{}, c.args, &out), 0) << c.args[0];
        // The usage text goes on after its first line, so only the beginning is compared; the
        // version is compared whole further down.
        EXPECT_TRUE(out.starts_with(c.starts_with)) << out;
        EXPECT_FALSE(script_window_opened());
        // Mode 3 is the VGA text mode of 80 x 25, so the answer left no graphics mode set.
        EXPECT_EQ(vga().mode, 3);
    }
    std::string version;
    run_program(Script{}, {"--version"}, &version);
    EXPECT_EQ(version, "veldor 0.5\n");
}

TEST(Options, AnUnknownOptionIsAUsageErrorNotAFileName) {
    // --helpme and --version=2 begin like options that exist, so matching by prefix would wrongly
    // accept them.
    for (const char* option : {"--x", "--helpme", "-v", "--version=2"}) {
        fresh_machine();
        ScratchDir dir;
        // A readable image waits under the option's name, so an option mistaken for a file name
        // would open a window instead of ending with 2.
        write_file_bytes(std::string(option) + ".GRO", "GROB 1 1 1");
        testing::internal::CaptureStderr();
        std::string out;
        EXPECT_EQ(run_program(Script{}, {option}, &out), 2) << option;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "") << option;
        EXPECT_NE(err.find("unknown option '" + std::string(option) + "'"), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: veldor"), std::string::npos) << err;
        EXPECT_FALSE(script_window_opened());
    }
}

TEST(Options, AfterADoubleDashANameStartingWithADashIsTheImage) {
    fresh_machine();
    ScratchDir dir;
    // The digit 1 sets the lowest bit, which is the leftmost pixel, so the row of two reads "#.".
    // The argument leaves out .GRO and still finds this file.
    write_file_bytes("-dash.GRO", "GROB 2 1 1");
    Script script;
    script.steps = {at(300, 170, 0, 3), keys({alt_x()})};
    EXPECT_EQ(run_program(script, {"--", "-dash"}), 0);
    EXPECT_EQ(cell_picture(0, 0, 2, 1), (std::vector<std::string>{"#."}));
}
