/*
 * Checks the planes of a grey image: where a level's bits land, how levels turn into shades and
 * single bits and back, and how many planes a number of levels takes. The first test writes levels
 * and looks at the stacked image's pixels directly, and only then reads levels back, so a mistake
 * shared by writing and reading would still show. The other two tests work on numbers alone and
 * need no image.
 */
#include <gtest/gtest.h>

#include "image/grey_planes.h"

// A level is its bits read down the planes, the top plane the most significant: checked on
// the stacked image's own pixels, not through grey_level.
TEST(GreyPlanes, ALevelIsItsBitsDownThePlanesTopFirst) {
    Image stacked;
    ASSERT_TRUE(stacked.create(5, 3 * 4));  // 8 levels, planes 4 rows high
    set_grey_level(stacked, 3, 2, 1, 6);     // 110
    EXPECT_TRUE(stacked.get(2, 1));
    EXPECT_TRUE(stacked.get(2, 1 + 4));
    EXPECT_FALSE(stacked.get(2, 1 + 8));
    set_grey_level(stacked, 3, 4, 3, 1);  // 001
    EXPECT_FALSE(stacked.get(4, 3));
    EXPECT_FALSE(stacked.get(4, 7));
    EXPECT_TRUE(stacked.get(4, 11));
    for (int level = 0; level < 8; ++level) {
        set_grey_level(stacked, 3, 0, 0, level);
        EXPECT_EQ(grey_level(stacked, 3, 0, 0), level);
    }
    Image before;
    ASSERT_TRUE(before.assign(stacked));
    // With planes 4 rows high, row 4 of the first plane would be row 0 of the second, so an
    // unchecked write would spoil another pixel.
    set_grey_level(stacked, 3, 0, 4, 7);  // past the grey image's height: ignored
    set_grey_level(stacked, 3, 0, -1, 7);
    EXPECT_TRUE(stacked == before);
    EXPECT_EQ(grey_level(stacked, 3, 0, 4), 0);
}

TEST(GreyPlanes, ShadesAreEvenlySpacedWhiteToBlackAndLevelsComeBackFromThem) {
    const int four[] = {255, 170, 85, 0};
    for (int level = 0; level < 4; ++level) EXPECT_EQ(grey_shade(level, 4), four[level]);
    EXPECT_EQ(grey_shade(0, 8), 255);
    EXPECT_EQ(grey_shade(7, 8), 0);
    for (int levels : {2, 4, 8})
        for (int level = 0; level < levels; ++level)
            EXPECT_EQ(grey_level_of_shade(grey_shade(level, levels), levels), level);
    // 200 is 30 from level 1's 170 and 55 from level 0's 255.
    EXPECT_EQ(grey_level_of_shade(200, 4), 1);
    EXPECT_EQ(grey_level_of_shade(10, 4), 3);
}

TEST(GreyPlanes, OneBitToLevelsAndBack) {
    EXPECT_EQ(grey_level_of_bit(true, 4), 3);
    EXPECT_EQ(grey_level_of_bit(false, 8), 0);
    const bool four[] = {false, false, true, true};
    // The upper half of the levels counts as set: 2 and 3 of 4, 4 to 7 of 8.
    for (int level = 0; level < 4; ++level) EXPECT_EQ(grey_bit_of_level(level, 4), four[level]) << level;
    const bool eight[] = {false, false, false, false, true, true, true, true};
    for (int level = 0; level < 8; ++level) EXPECT_EQ(grey_bit_of_level(level, 8), eight[level]) << level;
    EXPECT_EQ(grey_planes_for_levels(4), 2);
    EXPECT_EQ(grey_planes_for_levels(8), 3);
    EXPECT_EQ(grey_planes_for_levels(2), 1);
    EXPECT_EQ(grey_planes_for_levels(3), 0);
}
