// The sixteen 8 x 8 patterns: their density, their period, the dither's order, and a shape
// masked by one wherever it lies.
#include "image/pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/test_support.h"

namespace {

int ink_count(int pattern, int x0, int y0, int size) {
    int count = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) count += pattern_ink(pattern, x, y);
    return count;
}

std::string picture_of_pattern(int pattern) {
    std::string text;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) text += pattern_ink(pattern, x, y) ? '#' : '.';
        text += '\n';
    }
    return text;
}

}  // namespace

TEST(Pattern, EachPatternHasItsDensityAndRepeatsEveryEightPixels) {
    // Ink pixels in each 8 x 8 tile: solid, the grey steps 1/16 to 11/16, then the hatches.
    const int expected[PATTERN_COUNT] = {64, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 32, 32, 16, 16};
    for (int p = 0; p < PATTERN_COUNT; ++p) {
        EXPECT_EQ(ink_count(p, 0, 0, 8), expected[p]) << p;
        // Any 8 x 8 window holds a whole tile, wherever it starts (negative places too).
        for (int start : {-13, -8, 3, 8, 1000}) EXPECT_EQ(ink_count(p, start, start + 5, 8), expected[p]) << p;
        for (int y = -8; y < 16; ++y)
            for (int x = -8; x < 16; ++x) {
                ASSERT_EQ(pattern_ink(p, x, y), pattern_ink(p, x + 8, y)) << p;
                ASSERT_EQ(pattern_ink(p, x, y), pattern_ink(p, x, y + 8)) << p;
            }
    }
}

TEST(Pattern, GreyStepsAreAnOrderedDitherSpreadEvenly) {
    for (int step = 1; step <= GREY_STEPS; ++step) {
        const int p = FIRST_GREY_PATTERN + step - 1;
        // Each step keeps the ink of the step before and adds to it.
        for (int y = 0; y < 8 && step > 1; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_TRUE(!pattern_ink(p - 1, x, y) || pattern_ink(p, x, y)) << step;
        // Each quarter of the tile holds a quarter of the ink.
        for (int q = 0; q < 4; ++q) EXPECT_EQ(ink_count(p, (q % 2) * 4, (q / 2) * 4, 4), step) << step;
    }
    EXPECT_EQ(picture_of_pattern(1), "#...#...\n........\n........\n........\n#...#...\n........\n........\n........\n");
    EXPECT_EQ(picture_of_pattern(2), "#...#...\n........\n..#...#.\n........\n#...#...\n........\n..#...#.\n........\n");
    EXPECT_EQ(picture_of_pattern(8), "#.#.#.#.\n.#.#.#.#\n#.#.#.#.\n.#.#.#.#\n#.#.#.#.\n.#.#.#.#\n#.#.#.#.\n.#.#.#.#\n");
}

TEST(Pattern, HatchesAndAllSixteenDiffer) {
    EXPECT_EQ(picture_of_pattern(12), "########\n........\n########\n........\n########\n........\n########\n........\n");
    EXPECT_EQ(picture_of_pattern(13), "#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n#.#.#.#.\n");
    EXPECT_EQ(picture_of_pattern(14), "#...#...\n.#...#..\n..#...#.\n...#...#\n#...#...\n.#...#..\n..#...#.\n...#...#\n");
    EXPECT_EQ(picture_of_pattern(15), "...#...#\n..#...#.\n.#...#..\n#...#...\n...#...#\n..#...#.\n.#...#..\n#...#...\n");
    std::set<std::string> seen;
    for (int p = 0; p < PATTERN_COUNT; ++p) seen.insert(picture_of_pattern(p));
    EXPECT_EQ(seen.size(), static_cast<size_t>(PATTERN_COUNT));
}

TEST(Pattern, NextAndPreviousGoRound) {
    EXPECT_EQ(next_pattern(SOLID_PATTERN), 1);
    EXPECT_EQ(next_pattern(PATTERN_COUNT - 1), SOLID_PATTERN);
    EXPECT_EQ(previous_pattern(SOLID_PATTERN), PATTERN_COUNT - 1);
    for (int p = 0; p < PATTERN_COUNT; ++p) EXPECT_EQ(previous_pattern(next_pattern(p)), p);
}

TEST(Pattern, ShapeMaskedWhereverItLiesKeepsThePatternOfTheImage) {
    // A solid shape laid at every offset (negative ones too) keeps exactly the pattern's ink
    // at the image pixels it covers; a shape's clear pixels stay clear.
    for (int p = 0; p < PATTERN_COUNT; ++p)
        for (int x = -9; x < 10; ++x)
            for (int y = -3; y < 9; y += 3) {
                Image shape;
                ASSERT_TRUE(shape.create(19, 4));
                shape.fill(shape.bounds(), true);
                shape.set(5, 2, false);
                mask_by_pattern(shape, x, y, p);
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 19; ++sx) {
                        const bool expected = !(sx == 5 && sy == 2) && pattern_ink(p, x + sx, y + sy);
                        ASSERT_EQ(shape.get(sx, sy), expected) << p << " at " << x << "," << y;
                    }
                // The bits past the width stay clear.
                ASSERT_EQ(shape.row(0)[2] & 0x1F, 0);
            }
}
