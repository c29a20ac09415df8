// The questions a save asks after a name of a binary object or a C array, the form Ctrl+S
// writes such a file in again, and the whole image's copy to the clipboard in its file's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/c_array.h"
#include "formats/grob_binary.h"
#include "formats/grob_format.h"
#include "host/script_clipboard.h"
#include "host/script_host.h"
#include "tests/test_support.h"

namespace {

// Checks which form a save picks: scripted sessions paint a few cells, name a file and answer the
// question its extension raises, and the bytes on disk are compared. Expected bytes come from the
// format writers, fed with an image the test builds, so the choice of form and the name passed on
// are checked, not the encoding. The later tests follow that choice into a second save and into
// the clipboard.
const ScriptKey F2 = extended_key(0x3C), F3 = extended_key(0x3D);
const ScriptKey KEY_CTRL_A = plain_key(0x01), CTRL_C = plain_key(0x03), CTRL_S = plain_key(0x13), ESC = plain_key(0x1B);

using Steps = std::vector<ScriptStep>;
Steps press(ScriptKey key) { return {keys({key}, 2)}; }
Steps click_at(int x, int y) { return {at(x, y, 1, 3), at(x, y, 0, 3)}; }
Steps region(int x1, int y1, int x2, int y2) {
    return {at(x1, y1, 0, 4), at(x1, y1, 1, 4), at(x2, y2, 1, 4), at(x2, y2, 0, 4)};
}

// Two cells set at zoom 2 and a region of 10 x 2 around them: the picture saved.
const std::vector<std::string> SAVED = {"#.........", "...#.....#"};
Steps paint_saved() { return click_at(20, 20) + click_at(26, 22) + click_at(38, 22); }

std::string c_text(const Image& image, const char* name, CArrayLayout layout) {
    return written_bytes([&](FILE* out) { return write_c_array(out, image, name, layout); });
}
std::string object_of(const Image& image, CalculatorModel model) {
    return written_bytes([&](FILE* out) { return write_hp_object(out, image, model); });
}

}  // namespace

TEST(SaveFormat, F2AsksTheCalculatorOrTheLayoutAfterTheNameAndWritesThatForm) {
    const Image saved = image_of_picture(SAVED);
    struct Case {
        const char* name;
        ScriptKey answer;
        const char* question;
        std::string file;
    };
    // Extensions and answers count in either letter case. A C array takes its name from the file's
    // without the extension, and OLED-1 becomes OLED_1, since a hyphen cannot stand in an
    // identifier.
    const std::vector<Case> cases = {
        {"PIC.HP", plain_key('8'), "For the HP 48 or the HP 49/50 (8/9)? ", object_of(saved, CalculatorModel::Hp48)},
        {"pic.hp", plain_key('9'), "For the HP 48 or the HP 49/50 (8/9)? ", object_of(saved, CalculatorModel::Hp49)},
        {"sprite.h", plain_key('r'), "Layout: rows MSB first, rows LSB first, or pages (R/L/P)? ",
         c_text(saved, "sprite", CArrayLayout::RowsMsbFirst)},
        {"sprite.c", plain_key('L'), "Layout: rows MSB first, rows LSB first, or pages (R/L/P)? ",
         c_text(saved, "sprite", CArrayLayout::RowsLsbFirst)},
        {"OLED-1.H", plain_key('p'), "Layout: rows MSB first, rows LSB first, or pages (R/L/P)? ",
         c_text(saved, "OLED_1", CArrayLayout::Pages)},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        // A key that answers nothing is passed over: the question waits for one of its own.
        Script script = session(paint_saved() + press(F2) + region(20, 20, 40, 24) +
                                    Steps{keys({plain_key('x'), c.answer}, 2)},
                                {c.name});
        EXPECT_EQ(run_program(script), 0) << c.name;
        EXPECT_TRUE(screen_showed(c.question)) << c.name;
        EXPECT_EQ(read_file_bytes(c.name), c.file) << c.name;
    }
}

TEST(SaveFormat, EscAtTheQuestionSavesNothingAndOtherNamesAreNotAsked) {
    fresh_machine();
    ScratchDir dir;
    Script script = session(paint_saved() + press(F2) + region(20, 20, 40, 24) + Steps{keys({ESC}, 2)} + press(F2) +
                                region(20, 20, 40, 24) + press(F2) + region(20, 20, 40, 24),
                            {"PIC.HP", "logo.xbm", "PLAIN"});
    // The three names answer the three F2 prompts in order. Esc at the first question ends that
    // save only, and the session goes on.
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed("For the HP 48 or the HP 49/50 (8/9)? "));
    EXPECT_FALSE(std::filesystem::exists("PIC.HP")) << "Esc left the save";
    // 21 characters reach just past the 10, which is the width of the region and not of the
    // 159-cell image.
    EXPECT_EQ(read_file_bytes("logo.xbm").substr(0, 21), "#define logo_width 10");
    EXPECT_EQ(read_file_bytes("PLAIN.GRO"), grob_bytes(image_of_picture(SAVED)));
    EXPECT_FALSE(screen_showed("Layout:"));
}

TEST(SaveFormat, CtrlSWritesTheFileAgainInTheFormItWasSavedOrOpenedIn) {
    {
        fresh_machine();
        ScratchDir dir;
        Script script;
        // The first Ctrl+S has no file yet, so it asks for a name and a layout. The second writes
        // logo.h again in the remembered layout and picks up cell (12, 10), set in between.
        script.steps = click_at(20, 20) + press(CTRL_S) + Steps{keys({plain_key('l')}, 2)} + at(300, 170, 0, 3) +
                       click_at(24, 20) + press(CTRL_S) + at(300, 170, 0, 3) + press(alt_x());
        script.lines = {"logo.h"};
        EXPECT_EQ(run_program(script), 0);
        Image document;
        // Ctrl+S writes the whole image, so no region is picked and the expected size is the full
        // 159 by 93.
        ASSERT_TRUE(document.create(159, 93));
        document.set(10, 10, true);
        document.set(12, 10, true);
        EXPECT_EQ(read_file_bytes("logo.h"), c_text(document, "logo", CArrayLayout::RowsLsbFirst));
        // screen_showed would only tell that the question came; counting the waiting screens shows
        // that it came once.
        EXPECT_EQ(std::count_if(script_waiting_screens().begin(), script_waiting_screens().end(),
                                [](const std::string& s) { return s.find("Layout:") != std::string::npos; }),
                  1)
            << "the second Ctrl+S asks nothing";
    }
    {
        // A binary object for the HP 49/50, opened, changed and saved again: still the 49's.
        fresh_machine();
        ScratchDir dir;
        Image image;
        ASSERT_TRUE(image.create(131, 64));
        image.set(5, 5, true);
        write_file_bytes("SHOW.HP", object_of(image, CalculatorModel::Hp49));
        Script script;
        // The model comes from the opened file: the click adds cell (10, 10), and the save has to
        // keep the HP 49 form without asking.
        script.steps = press(F3) + click_at(20, 20) + press(CTRL_S) + at(300, 170, 0, 3) + press(alt_x());
        script.lines = {"SHOW.HP"};
        EXPECT_EQ(run_program(script), 0);
        image.set(10, 10, true);
        EXPECT_EQ(read_file_bytes("SHOW.HP"), object_of(image, CalculatorModel::Hp49));
        EXPECT_FALSE(screen_showed("(8/9)")) << "Ctrl+S asks no question";
    }
}

TEST(SaveFormat, TheWholeImagesCopyIsInTheTextFormOfItsFileAndARegionsIsAGrob) {
    fresh_machine();
    ScratchDir dir;
    script_set_clipboard("");
    Script script;
    // Ctrl+C waits for a region, and Ctrl+A answers it with the whole image.
    script.steps = click_at(20, 20) + press(CTRL_S) + Steps{keys({plain_key('p')}, 2)} + at(300, 170, 0, 3) +
                   press(CTRL_C) + press(KEY_CTRL_A) + at(300, 170, 0, 3) + press(alt_x());
    script.lines = {"oled.h"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(script_clipboard(), read_file_bytes("oled.h"));

    fresh_machine();
    // Emptied again, so the C text of the first session cannot pass for the second copy.
    script_set_clipboard("");
    // The GROB opens at the document's top-left; a region of it is copied.
    script.steps = press(F3) + press(CTRL_C) + region(0, 0, 20, 4) + at(300, 170, 0, 3) + press(alt_x());
    write_file_bytes("oled.GRO", grob_bytes(image_of_picture(SAVED)));
    script.lines = {"oled.GRO"};
    EXPECT_EQ(run_program(script), 0);
    // The region from (0, 0) to (20, 4) is 10 by 2 cells, the whole of this image, so the copy
    // equals the file's own bytes.
    EXPECT_EQ(script_clipboard(), grob_bytes(image_of_picture(SAVED)));
}
