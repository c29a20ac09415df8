// The converter's frames: a list of GROBs to a sheet of its frames left to right, and a
// sheet cut back into a list with --frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/thumbnail.h"
#include "formats/grob_list.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {
// Three frames of 8 x 2, frame k with its pixel (k, k % 2) set.
std::vector<Image> three_frames() {
    // The set pixels are (0,0), (1,1) and (2,0), so no two frames are alike and frames swapped,
    // shifted or flipped cannot pass for the right ones.
    std::vector<Image> frames(3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(frames[k].create(8, 2));
        frames[k].set(k, k % 2, true);
    }
    return frames;
}
}  // namespace

TEST(FramesConvert, AListBecomesASheetLeftToRightAndTheSheetCutBackIsTheSameList) {
    ScratchDir dir;
    const std::vector<Image> frames = three_frames();
    write_file_bytes("ANIM.GRO", grob_list_bytes(frames));
    ConvertOutcome r = convert({"ANIM.GRO", "SHEET.PNG"});
    ASSERT_EQ(r.code, 0) << r.err;
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("SHEET.PNG", facts));
    ASSERT_EQ(facts.width, 24);
    ASSERT_EQ(facts.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 24; ++x) {
            // x / 8 is the frame and x % 8 the column inside it. At (9, 1) both are 1 and the row
            // is 1 % 2, so the pixel is set; at (10, 1) the column is 2 in frame 1, so it is
            // clear.
            const bool set = x % 8 == x / 8 && y == (x / 8) % 2;
            EXPECT_EQ(facts.rows[y][x], set ? 0 : 1) << x << "," << y << " (a set pixel is black)";
        }
    }
    r = convert({"SHEET.PNG", "BACK.GRO", "--frames", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read_file_bytes("BACK.GRO"), grob_list_bytes(frames));
}

TEST(FramesConvert, ASheetThatIsNoWholeNumberOfFramesOrABadCountIsRefused) {
    ScratchDir dir;
    write_file_bytes("ANIM.GRO", grob_list_bytes(three_frames()));
    ASSERT_EQ(convert({"ANIM.GRO", "SHEET.PNG"}).code, 0);
    // 24 / 5 leaves 4 columns over, where the 3 of the round trip gave frames of 8.
    ConvertOutcome r = convert({"SHEET.PNG", "BACK.GRO", "--frames", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "veldor: SHEET.PNG: its width of 24 is not 5 frames of one width\n");
    // One below the range, one above it, and no number at all.
    for (const char* count : {"0", "257", "x"}) {
        r = convert({"SHEET.PNG", "BACK.GRO", "--frames", count});
        EXPECT_NE(r.code, 0) << count;
        EXPECT_NE(r.err.find("--frames needs a whole number from 1 to 256"), std::string::npos) << r.err;
    }
    // Both GROBs are well formed, so the sizes alone can be refused: a row of 8 pixels takes two
    // digits, and one of 9 fills up to four, which makes 4 and 8 digits for two rows.
    write_file_bytes("BAD.GRO", "{ GROB 8 2 1000 GROB 9 2 10000000 }");
    r = convert({"BAD.GRO", "SHEET.PNG"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "veldor: BAD.GRO: GROB 2 is 9 x 2, not 8 x 2 as the first\n");
}

TEST(FramesConvert, TheThumbnailOfAListIsItsFirstFrame) {
    ScratchDir dir;
    write_file_bytes("ANIM.GRO", grob_list_bytes(three_frames()));
    // argv points into these strings, so args has to outlive the call and stay unchanged once the
    // pointers are taken.
    std::vector<std::string> args = {"veldor", "--thumbnail", "ANIM.GRO", "THUMB.PNG", "--size", "8"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ASSERT_EQ(thumbnail_main(static_cast<int>(argv.size()), argv.data()), 0);
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("THUMB.PNG", facts));
    ASSERT_EQ(facts.width, 8);
    ASSERT_EQ(facts.height, 2);
    // Frame 1 has just (0,0) set; a pixel at (1,1) would come from frame 2.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(facts.rows[0][x], x == 0 ? 0 : 1) << x;
        EXPECT_EQ(facts.rows[1][x], 1) << x;
    }
}
