// Doubling, halving and turning by any angle: exact where the size or the angle allows it,
// clean one-bit edges where it does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "image/scale.h"
#include "image/transform.h"
#include "image/turn.h"
#include "tests/test_support.h"

namespace {

// Uses EXPECT_TRUE because gtest's ASSERT macros return from the function with no value and so
// don't compile in one that returns an Image. After a failed create the fill still runs and the
// caller still gets an image.
Image solid(int width, int height) {
    Image image;
    EXPECT_TRUE(image.create(width, height));
    image.fill(image.bounds(), true);
    return image;
}

int area(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.get(x, y);
    return count;
}

// Where a turned solid block is not clean, or "": every row and every column holds one run
// (no hole, no notch, no stray pixel apart), and every set pixel touches another at a side.
std::string unclean_at(const Image& image) {
    // The first pass walks rows and the second columns. The same loop serves both by swapping what
    // line and i mean in the call to get.
    for (int pass = 0; pass < 2; ++pass) {
        const int lines = pass == 0 ? image.height() : image.width();
        const int length = pass == 0 ? image.width() : image.height();
        for (int line = 0; line < lines; ++line) {
            int runs = 0;
            bool before = false;
            for (int i = 0; i < length; ++i) {
                const bool on = pass == 0 ? image.get(i, line) : image.get(line, i);
                // Counts the places where clear turns to set, so "#.##" gives 2. Because before
                // starts clear on each line, a run that begins at the very edge is counted too. A
                // line with no ink gives 0 and passes.
                runs += on && !before;
                before = on;
            }
            if (runs > 1) return (pass == 0 ? "row " : "column ") + std::to_string(line);
        }
    }
    // Run counts alone would pass two pixels that touch only at a corner, since each row and
    // column then holds one run. This search catches them. At the edges it asks for x = -1 or x =
    // width, so it relies on get answering clear there.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.get(x, y) && !image.get(x + 1, y) && !image.get(x - 1, y) && !image.get(x, y + 1) && !image.get(x, y - 1))
                return "lone pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

}  // namespace

TEST(Scale, DoubleMakesEachPixelTwoByTwo) {
    Image image = image_of_picture({"#.", ".#", "#."});
    ASSERT_TRUE(double_size(image));
    EXPECT_EQ(picture_text(image), "##..\n##..\n..##\n..##\n##..\n##..\n");
    // 2049 doubled is 4098, wider than the 4096 the last test here can still create. The refusal
    // has to leave the width as it was.
    Image widest = solid(2049, 1);
    EXPECT_FALSE(double_size(widest));
    EXPECT_EQ(widest.width(), 2049);
}

// The 7 x 5 picture becomes 4 x 3, sizes rounding up. In the top row the blocks hold 0, 1, 2 and 2
// set pixels, which gives "..##"; the last of them is the odd column, where both pixels present
// are set. The bottom right corner has one real pixel, so it stays clear.
TEST(Scale, HalveSetsWhereAtLeastTwoOfFourAre) {
    // Each 2 x 2 with none to four pixels set, and an odd last column and row whose missing
    // pixels count as clear.
    const Image image = image_of_picture({
        "..#.#.#",
        ".....##",
        "#######",
        "#.##...",
        "###...#",
    });
    Image halved;
    ASSERT_TRUE(halved.assign(image));
    ASSERT_TRUE(halve_size(halved));
    EXPECT_EQ(picture_text(halved), "..##\n###.\n#...\n");
}

// After doubling, each 2 x 2 block holds either four set pixels or none, so the two-of-four rule
// has no doubtful case. The doubled sides are even, so no pixel is missing either.
TEST(Scale, DoubleThenHalveGivesTheImageBack) {
    const Image original = image_of_picture({"#..#.", ".##..", "#...#"});
    Image image;
    ASSERT_TRUE(image.assign(original));
    ASSERT_TRUE(double_size(image));
    ASSERT_TRUE(halve_size(image));
    EXPECT_TRUE(image == original);
}

// The picture has no symmetry, so each quarter turn looks different and a turn the wrong way
// shows. Angles count clockwise and wrap round: -90 is three quarters, 450 - 360 leaves one, and
// -720 leaves none.
TEST(Turn, MultiplesOfNinetyAreExactQuarterTurns) {
    const Image original = image_of_picture({"####.", "#....", "###..", "#...#"});
    const struct {
        double degrees;
        int quarters;
    } cases[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}, {-90, 3}, {450, 1}, {-720, 0}};
    for (const auto& c : cases) {
        Image expected;
        ASSERT_TRUE(expected.assign(original));
        for (int i = 0; i < c.quarters; ++i) ASSERT_TRUE(turn_clockwise(expected));
        Image turned;
        ASSERT_TRUE(turned.assign(original));
        ASSERT_TRUE(turn_by_degrees(turned, c.degrees));
        EXPECT_TRUE(turned == expected) << c.degrees << "\n" << picture_text(turned);
    }
}

// The expected sides are the turned block's bounding box rounded up. For 20 x 8 by 30 degrees the
// width is 20 * 0.866 + 8 * 0.5 = 21.3, so 22, and the height is 20 * 0.5 + 8 * 0.866 = 16.9, so
// 17.
TEST(Turn, SolidBlocksTurnedByOtherAnglesKeepCleanEdgesAndTheirArea) {
    const struct {
        int width, height;
        double degrees;
        int turned_width, turned_height;
    } cases[] = {
        {12, 12, 45, 17, 17}, {12, 12, 30, 17, 17}, {20, 8, 30, 22, 17},   {20, 8, -30, 22, 17},
        {31, 31, 10, 36, 36}, {40, 3, 60, 23, 37},  {9, 15, 135, 17, 17}, {64, 64, 33.3, 89, 89},
    };
    for (const auto& c : cases) {
        Image image = solid(c.width, c.height);
        ASSERT_TRUE(turn_by_degrees(image, c.degrees));
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " by " + std::to_string(c.degrees);
        EXPECT_EQ(image.width(), c.turned_width) << name;
        EXPECT_EQ(image.height(), c.turned_height) << name;
        EXPECT_EQ(unclean_at(image), "") << name << "\n" << picture_text(image);
        const int original = c.width * c.height;
        // Whole pixels can't keep the area exactly. A 20 x 8 block has 160 pixels and a margin of
        // 11.6, so 149 to 171 pass; the constant 2 gives small blocks some room.
        EXPECT_NEAR(area(image), original, original * 0.06 + 2) << name << "\n" << picture_text(image);
    }
}

TEST(Turn, SquareByFortyFiveIsADiamondAboutItsCentre) {
    // Turned about its centre, a square stays symmetric about both centre lines and both
    // diagonals, whatever its size.
    for (int side = 3; side <= 24; ++side) {
        Image image = solid(side, side);
        ASSERT_TRUE(turn_by_degrees(image, 45));
        // The comparison with the transposed copy below makes sense only when both sides are
        // equal, so a mismatch stops the test here.
        ASSERT_EQ(image.width(), image.height());
        for (auto* mirror : {&mirror_left_right, &flip_top_bottom}) {
            Image copy;
            ASSERT_TRUE(copy.assign(image));
            mirror(copy);
            EXPECT_TRUE(copy == image) << side << "\n" << picture_text(image);
        }
        Image transposed;
        ASSERT_TRUE(transposed.assign(image));
        // A clockwise turn followed by a left-right mirror swaps x and y: in a square of side n,
        // (2, 0) goes to (n - 1, 2) and then to (0, 2). With both mirrors already checked,
        // symmetry about this diagonal implies symmetry about the other.
        ASSERT_TRUE(turn_clockwise(transposed));
        mirror_left_right(transposed);
        EXPECT_TRUE(transposed == image) << side << "\n" << picture_text(image);
        EXPECT_EQ(unclean_at(image), "") << side << "\n" << picture_text(image);
    }
}

TEST(Turn, ThinLineStaysOneUnbrokenLine) {
    for (double degrees : {10.0, 30.0, 45.0, 60.0, 80.0}) {
        Image image = solid(30, 1);
        ASSERT_TRUE(turn_by_degrees(image, degrees));
        // Every column (or, for steep lines, row) the line crosses has ink, joined to the next.
        const bool steep = degrees > 45;
        int first = -1, last = -1, previous = -1;
        const int across = steep ? image.height() : image.width();
        const int along = steep ? image.width() : image.height();
        for (int i = 0; i < across; ++i) {
            int at = -1;
            for (int j = 0; j < along && at < 0; ++j)
                if (steep ? image.get(j, i) : image.get(i, j)) at = j;
            // Blank lines before and after the ink are allowed. A blank in the middle shows up
            // when ink returns, because last is then no longer i - 1.
            if (at < 0) continue;
            if (first < 0) first = i;
            EXPECT_TRUE(previous < 0 || last == i - 1) << degrees << " gap before " << i << "\n" << picture_text(image);
            previous = at;
            last = i;
        }
        // The inked stretch must be about as long as the line's projection on the axis walked,
        // less one pixel for rounding. At 30 degrees, 30 * 0.866 is cut to 25, so at least 24 are
        // needed; 60 degrees gives the same by rows.
        EXPECT_GE(last - first + 1, static_cast<int>(30 * (steep ? std::sin(degrees * M_PI / 180) : std::cos(degrees * M_PI / 180))) - 1)
            << degrees;
    }
}

TEST(Turn, TooLargeATurnOrNoAngleLeavesTheImageAsItWas) {
    Image image = solid(4096, 1);
    // The turned box would measure about 4097 * 0.7071 = 2897 on each side. It is refused although
    // neither side exceeds the width already held.
    EXPECT_FALSE(turn_by_degrees(image, 45));
    EXPECT_EQ(image.width(), 4096);
    Image small = solid(3, 2);
    EXPECT_FALSE(turn_by_degrees(small, std::nan("")));
    EXPECT_EQ(small.width(), 3);
}
