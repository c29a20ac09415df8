// The coordinate readout and the digit font.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "canvas/readout.h"
#include "device/mouse.h"
#include "shell/shell.h"
#include "shell/text_screen.h"
#include "tests/test_support.h"

namespace {
// The glyph drawn at (x, y), as five rows of '#' and '.'.
std::vector<std::string> glyph_at(int x, int y) {
    // Colour 15 counts as lit and any other colour as '.', so a blank cell and an untouched
    // background read alike.
    std::vector<std::string> rows;
    for (int r = 0; r < 5; ++r) {
        std::string row;
        for (int c = 0; c < 3; ++c) row += framebuffer[(y + r) * 320 + x + c] == 15 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The eight characters the readout shows, read back from the glyphs drawn at 140, 191.
std::string readout_text() {
    // The reference glyphs are drawn into the top left corner of the live screen, so it is copied
    // first and put back before the readout is read.
    std::vector<uint8_t> kept = framebuffer_copy();
    std::vector<std::pair<char, std::vector<std::string>>> glyphs;
    for (char ch : std::string("0123456789 -.")) {
        draw_glyph(0, 0, ch);
        glyphs.emplace_back(ch, glyph_at(0, 0));
    }
    std::copy(kept.begin(), kept.end(), framebuffer);
    std::string text;
    for (int i = 0; i < 8; ++i) {
        // Stays '?' when the cell matches none of the reference glyphs, so a damaged character
        // shows up in the comparison.
        char shown = '?';
        for (const auto& [ch, glyph] : glyphs) {
            if (glyph_at(140 + 4 * i, 191) == glyph) shown = ch;
        }
        text += shown;
    }
    return text;
}

// Compares just the readout's box, columns 130 to 180 and rows 190 to 196; changes elsewhere go
// unseen.
bool readout_drawn_since(const std::vector<uint8_t>& before) {
    auto now = framebuffer_copy();
    for (int y = 190; y <= 196; ++y)
        for (int x = 130; x <= 180; ++x)
            if (before[y * 320 + x] != now[y * 320 + x]) return true;
    return false;
}

void readout_at(int mouse_x, int mouse_y) {
    // One step with one poll and no button places the mouse where update_readout will find it.
    script_start(Script{{ScriptStep{mouse_x, mouse_y, 0, {}, 1}}});
    update_readout(current_page().view());
}
}  // namespace

TEST(Readout, RedrawsOnlyWhenTheCellChanges) {
    fresh_canvas();
    // Mouse x runs at two units a screen pixel, so at zoom 2 a column is 4 units wide: 20 and 21
    // both give column 5, and 24 gives 6. Rows are 2 units high.
    readout_at(20, 20);
    auto drawn = framebuffer_copy();
    readout_at(21, 21);  // the same cell (10, 10)
    EXPECT_FALSE(readout_drawn_since(drawn));
    readout_at(24, 20);  // the next column
    EXPECT_TRUE(readout_drawn_since(drawn));
}

TEST(Readout, FirstCallOverCell00DrawsNothingAndResetScreenForcesARedraw) {
    fresh_canvas();
    auto bar = framebuffer_copy();
    // Cell 0,0 counts as already shown at the start, so a first position there is no change.
    readout_at(1, 1);
    EXPECT_FALSE(readout_drawn_since(bar));
    readout_at(40, 30);
    // Raises readout_refresh, which makes the next update draw although the cell is the same; that
    // update clears it again.
    reset_screen(current_page());
    auto rebuilt = framebuffer_copy();
    EXPECT_EQ(readout_refresh, 1);
    readout_at(40, 30);
    EXPECT_TRUE(readout_drawn_since(rebuilt));
    EXPECT_EQ(readout_refresh, 0);
}

TEST(Readout, Column5Row12DrawsItsEightCharacters) {
    fresh_canvas();
    readout_at(5 * 4 + 1, 12 * 2);
    // The text is the column padded to three, a comma, a space and the row padded to three. The
    // comma leaves its place blank, so 5 and 12 show as the characters 0, 5 and 6.
    const std::vector<std::vector<std::string>> expected = {
        {"###", "#..", "###", "..#", "###"}, {"...", "...", "...", "...", "..."}, {"...", "...", "...", "...", "..."},
        {"...", "...", "...", "...", "..."}, {"...", "...", "...", "...", "..."}, {".#.", "##.", ".#.", ".#.", "###"},
        {"###", "..#", "###", "#..", "###"}, {"...", "...", "...", "...", "..."}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(glyph_at(140 + 4 * i, 191), expected[i]) << "character " << i;
    for (int y = 190; y <= 196; ++y) EXPECT_EQ(framebuffer[y * 320 + 130], 0) << "the box is black";
}

TEST(Readout, MouseLimitsGiveTheLastColumnAndRow) {
    // At zoom 2, 634 / 4 is 158 and 185 / 2 is 92; at zoom 3, 634 / 6 is 105 and 185 / 3 is 61.
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        readout_at(634, 185);
        EXPECT_EQ(readout_text(), z == 2 ? "158  92 " : "105  61 ");  // the comma has no glyph
    }
}

TEST(DrawText, WrapsPast316ToColumn0SixRowsLowerAndStopsAt200Characters) {
    fresh_machine();
    screen_open();
    draw_text(312, 10, "888");
    EXPECT_EQ(glyph_at(312, 10)[0], "###");
    EXPECT_EQ(glyph_at(316, 10)[0], "###");
    EXPECT_EQ(glyph_at(0, 16)[0], "###");
    // A new machine, so that the first text's pixels are not counted. An 8 lights 13 of its 15
    // pixels, so 200 characters give 2600, where all 250 would give 3250.
    fresh_machine();
    screen_open();
    draw_text(0, 0, std::string(250, '8').c_str());
    int lit = 0;
    for (int i = 0; i < 64000; ++i) lit += framebuffer[i] == 15;
    EXPECT_EQ(lit, 200 * 13);
}

TEST(DrawGlyph, WritesNothingForCharactersWithoutAGlyph) {
    fresh_machine();
    screen_open();
    // 7 is neither the ink 15 nor the black 0, so a write of either would show.
    std::fill(framebuffer, framebuffer + 64000, 7);
    for (char ch : {'A', ',', '\0', 'x'}) draw_glyph(10, 10, ch);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(framebuffer[i], 7);
    draw_glyph(10, 10, ' ');
    EXPECT_EQ(glyph_at(10, 10)[2], "...");
    EXPECT_EQ(framebuffer[10 * 320 + 13], 7) << "the gap column is not touched";
}
