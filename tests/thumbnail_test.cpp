// The thumbnailer's whole-factor scaling and its reduction of images larger than the size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/thumbnail.h"

namespace {

struct ScaleCase {
    long width, height, size;
    long factor, divisor;
};

TEST(Thumbnail, ScaleIsTheLargestWholeFactorThatFitsOrTheSmallestWholeStepDown) {
    const ScaleCase cases[] = {
        {40, 20, 128, 3, 1},    // 120 x 60
        {20, 40, 128, 3, 1},    // the longer side decides, whichever it is
        {131, 64, 128, 1, 2},   // just over: halved to 66 x 32
        {128, 1, 128, 1, 1},    // exactly the size
        {1, 1, 256, 256, 1},
        {300, 100, 128, 1, 3},  // 100 x 34
        {129, 129, 64, 1, 3},   // 2 would leave 65
    };
    for (const ScaleCase& c : cases) {
        ThumbnailScale scale = thumbnail_scale(c.width, c.height, c.size);
        EXPECT_EQ(scale.factor, c.factor) << c.width << " x " << c.height << " at " << c.size;
        EXPECT_EQ(scale.divisor, c.divisor) << c.width << " x " << c.height << " at " << c.size;
    }
}

TEST(Thumbnail, ReductionKeepsABlockWithAnySetPixelAndCountsPartialBlocks) {
    const std::vector<std::string> picture = {
        "......#",
        ".......",
        ".......",
        "...#...",
        ".......",
    };
    Image image;
    ASSERT_TRUE(image.create(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) image.set(x, y, picture[y][x] == '#');
    Image reduced = reduce_image(image, 3);
    ASSERT_EQ(reduced.width(), 3);
    ASSERT_EQ(reduced.height(), 2);
    std::vector<std::string> shown;
    for (int y = 0; y < 2; ++y) {
        std::string row;
        for (int x = 0; x < 3; ++x) row += reduced.get(x, y) ? '#' : '.';
        shown.push_back(row);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"..#", ".#."}));
}

}  // namespace
