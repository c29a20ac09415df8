// Ctrl+S and the quit question's S: the whole document to its file, or to a name asked for.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "formats/grob_format.h"
#include "host/script_host.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {

// Drives the editor through scripted sessions that save the page, then compares the files byte for
// byte and checks the questions and titles shown. grob_with builds both the files to load and the
// bytes a save should leave; screens_showing tells whether a question appeared. The script's lines
// answer the line prompts in the order in which they come, while its steps supply single keys and
// clicks. A click at (20, 20) lands on pixel (10, 10). Each case begins with fresh_machine and its
// own ScratchDir before it writes a file.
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
    // Counts screens, not occurrences: a text that stands twice on one screen adds 1, and a
    // question asked on two screens gives 2.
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
    // The loaded pixel and the clicked one have to be there together, since the save writes the
    // page and not just the change.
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
    // FROG answers F3 and 100x70 answers Alt+I. Pixel (120, 10) lies beyond the new width and is
    // lost; (5, 5) stays.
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
    // One name for two saves: the second Ctrl+S has to reuse new.GRO, as no line is left to answer
    // another prompt.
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
    // With an argument the page already has a file, so S needs no name; without one the name comes
    // from lines. The folder called dir.GRO makes the save itself fail.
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
        // After the failed save the editor is still running: a space answers the error, then a
        // second Alt+X with y quits without saving. That is why the quit question is counted twice
        // in this case.
        if (!c.saves) script.steps = script.steps + press(plain_key(' ')) + press(alt_x()) + press(plain_key('y'));
        script.lines = c.lines;
        std::string out;
        EXPECT_EQ(run_program(script, c.args, &out), 0) << c.what;
        EXPECT_EQ(screens_showing("Press S to save it and quit."), c.saves ? 1 : 2) << c.what;
        if (c.saves) {
            // A new image is 159 x 93, while FROG.GRO brings its own 131 x 64.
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
    // Each save ends with a space, which answers the error's wait for a key.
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
        // Written before the disk is filled, as there would be no room for it afterwards.
        write_file_bytes("disk/FROG.GRO", old);
        FILE* filler = std::fopen("disk/filler", "wb");
        // Flushing after each byte makes the full disk show up here at once; otherwise stdio would
        // hold bytes back in its buffer. The loop ends at the first write that fails, which leaves
        // no room for the save.
        while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        Script script;
        script.steps = click_at(20, 20) + c.save + at(300, 170, 0, 3) + press(alt_x()) + press(plain_key('y'));
        EXPECT_EQ(run_program(script, {"disk/FROG.GRO"}), 0) << c.what;
        EXPECT_EQ(screens_showing(" ERROR - File NOT saved! "), 1) << c.what;
        EXPECT_EQ(screens_showing(" No space left on device "), 1) << c.what;
        // Read before the unmount below, which discards what a tmpfs holds.
        EXPECT_EQ(read_file_bytes("disk/FROG.GRO"), old) << c.what;
        ::umount("disk");
    }
}

}  // namespace

// A PNG's bytes with an animation chunk (two frames) put after its header, as an APNG has.
std::string animated(const std::string& png) {
    // The chunk type, then a frame count of 2 and a play count of 0, four bytes each with the high
    // byte first. The type is in the array because a PNG chunk's CRC covers type and data, but not
    // the length.
    const unsigned char body[] = {'a', 'c', 'T', 'L', 0, 0, 0, 2, 0, 0, 0, 0};
    uLong crc = crc32(crc32(0, nullptr, 0), body, sizeof body);
    std::string chunk(4, '\0');
    // The length counts the 8 data bytes alone, without the type.
    chunk[3] = '\x08';
    chunk.append(reinterpret_cast<const char*>(body), sizeof body);
    // PNG stores the CRC high byte first, hence the shifts from 24 down to 0.
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift & 0xFF);
    std::string made = png.substr(0, 33);  // the signature and IHDR take 33 bytes
    made.append(chunk);
    made.append(png, 33, std::string::npos);
    return made;
}

// Ctrl+S saves over the page's own file only when it holds nothing a one-bit save drops;
// otherwise one line says why and a name is asked, as for a new image, and the file stays.
TEST(QuickSave, CtrlSOverAPictureThatHoldsMoreThanOneBitAsksANameAndLeavesIt) {
    // 4 x 1 pictures of black and white pixels only, so that each opens as a drawing.
    auto png = [](int colour_type, int depth, std::vector<uint16_t> samples, std::vector<uint8_t> palette = {},
                  std::vector<uint8_t> palette_alpha = {}) {
        PngFixture f;
        f.width = 4;
        f.height = 1;
        f.colour_type = colour_type;
        f.bit_depth = depth;
        f.samples = std::move(samples);
        f.palette = std::move(palette);
        f.palette_alpha = std::move(palette_alpha);
        return f;
    };
    struct Case {
        const char* what;
        PngFixture picture;
        bool animate;
        const char* holds;  // nullptr: saved over
    };
    // What the file holds decides, not just the pixels shown: RGB counts as colour though its
    // pixels are black and white, and the third palette entry, red, counts though no sample uses
    // it. Eight-bit grey is refused even with nothing but 0 and 255 in it.
    const Case cases[] = {
        {"one-bit grey", png(PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0, 1}), false, nullptr},
        {"a palette of black and white", png(PNG_COLOR_TYPE_PALETTE, 1, {0, 1, 0, 1}, {0, 0, 0, 255, 255, 255}), false,
         nullptr},
        {"RGB", png(PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255}), false, "colour"},
        {"a palette with a colour", png(PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 0, 1}, {0, 0, 0, 255, 255, 255, 255, 0, 0}),
         false, "colour"},
        {"eight-bit grey", png(PNG_COLOR_TYPE_GRAY, 8, {0, 255, 0, 255}), false, "grey"},
        {"alpha", png(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 255, 255, 0, 0, 255, 255, 0}), false, "transparency"},
        {"a transparent palette entry", png(PNG_COLOR_TYPE_PALETTE, 1, {0, 1, 0, 1}, {0, 0, 0, 255, 255, 255}, {255, 0}),
         false, "transparency"},
        {"more frames", png(PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0, 1}), true, "more than one frame"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        ASSERT_TRUE(write_png_fixture("PIC.PNG", c.picture)) << c.what;
        if (c.animate) write_file_bytes("PIC.PNG", animated(read_file_bytes("PIC.PNG")));
        const std::string before = read_file_bytes("PIC.PNG");
        Script script;
        // The name typed key by key, so that the screen that asks it is seen.
        ScriptStep name = keys({plain_key('N'), plain_key('E'), plain_key('W'), plain_key(0x0D)}, 2);
        // The name's keys are added just where a prompt is expected; without one they would reach
        // the editor as ordinary keys.
        script.steps = click_at(2, 0) + press(CTRL_S) + (c.holds ? std::vector<ScriptStep>{name} : std::vector<ScriptStep>{}) +
                       at(300, 170, 0, 3) + press(alt_x());
        EXPECT_EQ(run_program(script, {"PIC.PNG"}), 0) << c.what;
        // A null holds must not be joined to a string, hence the empty text. The line is used in
        // the else branch alone, where holds is set.
        const std::string line = std::string(" PIC.PNG holds ") + (c.holds ? c.holds : "") + "; a save keeps one bit of it. ";
        if (c.holds == nullptr) {
            EXPECT_NE(read_file_bytes("PIC.PNG"), before) << c.what << ": saved over";
            EXPECT_FALSE(std::filesystem::exists("NEW.GRO")) << c.what;
        } else {
            EXPECT_EQ(read_file_bytes("PIC.PNG"), before) << c.what << ": the file's bytes stay";
            EXPECT_TRUE(screen_showed(line)) << c.what;
            EXPECT_TRUE(screen_showed(" SAVE the whole image to file: ")) << c.what;
            // Pixels 0 and 2 were black in the picture, and pixel 1 comes from the click at (2,
            // 0).
            EXPECT_EQ(read_file_bytes("NEW.GRO"), grob_with(4, 1, {{0, 0}, {1, 0}, {2, 0}})) << c.what;
            EXPECT_TRUE(script_window_title().starts_with("NEW.GRO - 4 x 1 - ")) << c.what << script_window_title();
        }
    }
}

// F2 over such a file asks the replace question, as for any other file; so does the quit
// question's S after its line.
TEST(QuickSave, F2AndTheQuitQuestionsSOverAPictureThatHoldsMoreAskFirst) {
    PngFixture grey;
    grey.width = 4;
    grey.height = 1;
    grey.colour_type = PNG_COLOR_TYPE_GRAY;
    grey.samples = {0, 255, 0, 255};
    const ScriptKey F2 = extended_key(0x3C), CTRL_A = plain_key(0x01);
    for (bool quit : {false, true}) {
        fresh_machine();
        ScratchDir dir;
        ASSERT_TRUE(write_png_fixture("PIC.PNG", grey));
        const std::string before = read_file_bytes("PIC.PNG");
        Script script;
        // Both ways lead to the replace question, which n declines. Nothing has been saved by
        // then, so the page still counts as changed and Alt+X needs the y.
        script.steps = click_at(2, 0) + (quit ? press(alt_x()) + press(plain_key('s')) : press(F2) + press(CTRL_A)) +
                       press(plain_key('n')) + press(plain_key(27)) + at(300, 170, 0, 3) + press(alt_x()) +
                       press(plain_key('y'));
        script.lines = {"PIC.PNG"};
        EXPECT_EQ(run_program(script, {"PIC.PNG"}), 0);
        EXPECT_TRUE(screen_showed(" PIC.PNG exists. Replace it (Y/N)? ")) << quit;
        // The line that says what would be lost is expected for S at the quit question and must be
        // absent after F2.
        EXPECT_EQ(screen_showed(" PIC.PNG holds grey; a save keeps one bit of it. "), quit);
        EXPECT_EQ(read_file_bytes("PIC.PNG"), before) << quit;
    }
}

// A file of one bit a pixel in a format of the editor's own writing is saved over as ever.
TEST(QuickSave, CtrlSSavesOverABitmapTheEditorWroteWithNoQuestion) {
    fresh_machine();
    ScratchDir dir;
    const ScriptKey F2 = extended_key(0x3C), CTRL_A = plain_key(0x01);
    Script script;
    // The click comes after the first save, so the pixel looked for below proves that Ctrl+S wrote
    // X.PBM again. The single entry in lines answers F2, and Ctrl+S must need none.
    script.steps = press(F2) + press(CTRL_A) + click_at(20, 20) + press(CTRL_S) + at(300, 170, 0, 3) + press(alt_x());
    script.lines = {"X.PBM"};
    EXPECT_EQ(run_program(script), 0);
    const std::string pbm = read_file_bytes("X.PBM");
    ASSERT_EQ(pbm.substr(0, 10), "P4\n159 93\n");
    // After the 10-byte header each row of 159 bits fills 20 bytes. Byte 1 of row 10 covers x 8 to
    // 15 with the leftmost pixel in the high bit, so x 10 is 0x20.
    EXPECT_EQ(pbm[10 + 10 * 20 + 1], '\x20') << "the pixel (10, 10) the second save added";
    EXPECT_EQ(screens_showing("SAVE"), 0);
    EXPECT_EQ(screens_showing("Quit anyway"), 0);
}
