// Lists of GROBs: the text written for frames, read back with or without its header and
// however spaced, refused when its GROBs differ in size; opened as a page of frames, drawn
// on and saved again.
#include "formats/grob_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/page.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {
// Checks lists of GROBs at two levels. The first tests call the writer and reader directly on
// bytes in memory and compare frames as text; the last two run the whole program on a list file
// and look at the page and the file afterwards. THREE serves both directions, so the bytes
// expected from the writer are also the model for the hand-written lists. Frames of one list must
// share one size, and a refusal has to give its reason and no frames.
const ScriptKey CTRL_RIGHT = extended_key(0x74), CTRL_D = plain_key(0x04), CTRL_S = plain_key(0x13);

std::vector<Image> frames_of(const std::vector<std::vector<std::string>>& pictures) {
    std::vector<Image> frames;
    for (const auto& picture : pictures) frames.push_back(image_of_picture(picture));
    return frames;
}

// The line after each frame keeps the boundaries visible, so the same rows split differently over
// the frames do not compare equal.
std::string texts(const std::vector<Image>& frames) {
    std::string text;
    for (const Image& frame : frames) text += picture_text(frame) + "--\n";
    return text;
}

// Three frames of 8 x 2: each row's first pixel in its own column.
const std::vector<std::vector<std::string>> THREE = {
    {"#.......", "........"}, {".#......", "#......."}, {"..#.....", "########"}};
}  // namespace

TEST(GrobList, FramesAreWrittenAsTheCalculatorsListOfGrobsAndReadBack) {
    const std::vector<Image> frames = frames_of(THREE);
    // A row of 8 pixels is one byte, two digits. Frame 2 has pixel 1 set in its first row and
    // pixel 0 in its second, bits 1 and 0, which gives 20 and 10.
    const std::string bytes = grob_list_bytes(frames);
    // A GROB's digits: each byte's pixels from its lowest bit, low nibble first.
    EXPECT_EQ(bytes, "%%HP: T(3)A(D)F(.);\r\n{\r\nGROB 8 2 1000\r\nGROB 8 2 2010\r\nGROB 8 2 40FF\r\n}\r\n");
    std::vector<Image> read;
    std::string why;
    ASSERT_TRUE(read_grob_list(bytes, read, why)) << why;
    EXPECT_EQ(texts(read), texts(frames));
}

TEST(GrobList, TheHeaderIsOptionalAndWhiteSpaceIsAsForAGrob) {
    const std::vector<Image> frames = frames_of(THREE);
    // The second list breaks a GROB's digits over two lines and closes right behind the last
    // digit; the third has lower-case digits and blanks before its brace.
    const char* const lists[] = {
        "{ GROB 8 2 1000 GROB 8 2 2010 GROB 8 2 40FF }",
        "%%HP: T(3)A(D)F(.);\n{\nGROB 8 2 10\n00\n\tGROB\n8\n2\n2010 GROB 8 2 40FF}\n",
        "  \r\n{GROB 8 2 1000\r\nGROB 8 2 2010\r\nGROB 8 2 40ff\r\n}",
    };
    for (const char* list : lists) {
        std::vector<Image> read;
        std::string why;
        ASSERT_TRUE(read_grob_list(list, read, why)) << list << ": " << why;
        EXPECT_EQ(texts(read), texts(frames)) << list;
    }
}

TEST(GrobList, AListWhoseGrobsDifferInSizeOrThatIsNoListOfGrobsIsRefusedSayingWhy) {
    // GROBs and items are counted from 1. The GROBs of another size have as many digits as they
    // need, 8 for 9 x 2 and 6 for 8 x 3, so size is their only fault. Text behind a GROB's digits
    // is blamed on that GROB, not on a next item.
    const struct {
        const char* list;
        const char* why;
    } cases[] = {
        {"{ GROB 8 2 1000 GROB 8 2 2010 GROB 9 2 40FF00FF }", "GROB 3 is 9 x 2, not 8 x 2 as the first"},
        {"{ GROB 8 2 1000 GROB 8 3 201000 }", "GROB 2 is 8 x 3, not 8 x 2 as the first"},
        {"{ }", "the list holds no GROB"},
        {"{ GROB 8 2 1000 \"text\" }", "GROB 1 of the list cannot be read"},
        {"{ GROB 8 2 1000 \"text\" GROB 8 2 1000 }", "GROB 1 of the list cannot be read"},
        {"{ 5 GROB 8 2 1000 }", "item 1 of the list is not a GROB"},
        {"{ GROB 8 2 1000", "the list has no closing }"},
        {"{ GROB 8 2 10ZZ }", "GROB 1 of the list cannot be read"},
    };
    for (const auto& c : cases) {
        std::vector<Image> read;
        std::string why;
        EXPECT_FALSE(read_grob_list(c.list, read, why)) << c.list;
        EXPECT_EQ(why, c.why) << c.list;
        // GROBs read before the bad one are not handed out either.
        EXPECT_TRUE(read.empty());
    }
    EXPECT_FALSE(is_grob_list(HEADER + "8 2 1000"));
}

TEST(GrobList, AListFileOpensAsFramesThatAreSteppedThroughCopiedDrawnOnAndSavedBack) {
    fresh_machine();
    ScratchDir dir;
    // Three frames of 40 x 40, frame k with a dot at (k, 0).
    std::vector<Image> three(3);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(three[k].create(40, 40));
        three[k].set(k, 0, true);
    }
    write_file_bytes(dir.file("ANIM.GRO"), grob_list_bytes(three));
    // Frame 2 shown, copied after itself, a dot drawn on the copy at (15, 15), saved with Ctrl+S.
    const std::vector<ScriptStep> steps =
        std::vector<ScriptStep>{keys({CTRL_RIGHT}, 3), keys({CTRL_D}, 3)} + click(30, 30) + keys({CTRL_S}, 3);
    // Frame numbers count from 0 here: Ctrl+Right shows frame 1, the copy becomes frame 2 and is
    // shown, and the click at (30, 30) sets its cell (15, 15). The old last frame moves to 3. No
    // line is scripted, as Ctrl+S writes to the opened file without asking for a name.
    ASSERT_EQ(run_program(session(steps), {dir.file("ANIM.GRO")}), 0);
    EXPECT_EQ(current_page().document().current_frame(), 2);
    std::vector<Image> saved;
    std::string why;
    ASSERT_TRUE(read_grob_list(read_file_bytes(dir.file("ANIM.GRO")), saved, why)) << why;
    ASSERT_EQ(saved.size(), 4u);
    const char* const expected[] = {"40x40: 0,0", "40x40: 1,0", "40x40: 1,0 15,15", "40x40: 2,0"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(set_pixels_text(saved[k]), expected[k]) << "frame " << k + 1;
    EXPECT_FALSE(image_changed(current_page())) << "the list saved is the page kept";
}

TEST(GrobList, AListOfTwoSizesIsRefusedWhenOpenedNamingTheFirstThatDiffers) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes(dir.file("BAD.GRO"), "{ GROB 8 2 1000 GROB 8 3 201000 }");
    std::string output;
    run_program(session({}), {dir.file("BAD.GRO")}, &output);
    EXPECT_NE(output.find("GROB 2 is 8 x 3, not 8 x 2 as the first"), std::string::npos) << output;
    // The GROB that could be read is not kept as a start of the list: the page still has its
    // single frame.
    EXPECT_EQ(current_page().document().frame_count(), 1);
}
