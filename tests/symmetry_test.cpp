// Mirror images about the page's centre lines: the places a rectangle's copies take, and a
// shape gathered with its copies into one.
#include "image/symmetry.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(Symmetry, GoesRoundOffLeftRightTopBottomBoth) {
    EXPECT_EQ(next_symmetry(Symmetry::Off), Symmetry::LeftRight);
    EXPECT_EQ(next_symmetry(Symmetry::LeftRight), Symmetry::TopBottom);
    EXPECT_EQ(next_symmetry(Symmetry::TopBottom), Symmetry::Both);
    EXPECT_EQ(next_symmetry(Symmetry::Both), Symmetry::Off);
}

TEST(Symmetry, PointGoesWithItsMirrorImagesAboutTheCentreLines) {
    // Column x goes with width - 1 - x and row y with height - 1 - y, on an odd and an
    // even page.
    const struct {
        Symmetry symmetry;
        int width, height, x, y;
        std::vector<Rect> places;
    } cases[] = {
        {Symmetry::Off, 10, 7, 2, 1, {{2, 1, 1, 1}}},
        {Symmetry::LeftRight, 10, 7, 2, 1, {{2, 1, 1, 1}, {7, 1, 1, 1}}},
        {Symmetry::TopBottom, 10, 7, 2, 1, {{2, 1, 1, 1}, {2, 5, 1, 1}}},
        {Symmetry::Both, 10, 7, 2, 1, {{2, 1, 1, 1}, {7, 1, 1, 1}, {2, 5, 1, 1}, {7, 5, 1, 1}}},
        {Symmetry::Both, 9, 7, 4, 3, {{4, 3, 1, 1}, {4, 3, 1, 1}, {4, 3, 1, 1}, {4, 3, 1, 1}}},
        {Symmetry::TopBottom, 10, 8, 0, 3, {{0, 3, 1, 1}, {0, 4, 1, 1}}},
    };
    for (const auto& c : cases) {
        MirrorPlace places[4];
        const int count = mirror_places(c.symmetry, c.width, c.height, Rect{c.x, c.y, 1, 1}, places);
        ASSERT_EQ(count, static_cast<int>(c.places.size()));
        for (int i = 0; i < count; ++i) EXPECT_EQ(places[i].rect, c.places[i]) << static_cast<int>(c.symmetry) << " " << i;
    }
}

TEST(Symmetry, ShapeGatheredWithItsMirrorImages) {
    // An "L" near the top-left of a 9 x 6 page, and one that crosses the upright centre line,
    // whose copy lies over it: the two are laid together, so its ink is the union.
    const Image l_shape = image_of_picture({"#.", "##"});
    const struct {
        Symmetry symmetry;
        int x, y;
        Rect area;
        const char* ink;
    } cases[] = {
        {Symmetry::Off, 1, 1, {1, 1, 2, 2}, "#.\n##\n"},
        {Symmetry::LeftRight, 1, 1, {1, 1, 7, 2}, "#.....#\n##...##\n"},
        {Symmetry::TopBottom, 1, 1, {1, 1, 2, 4}, "#.\n##\n##\n#.\n"},
        {Symmetry::Both, 1, 1, {1, 1, 7, 4}, "#.....#\n##...##\n##...##\n#.....#\n"},
        {Symmetry::LeftRight, 4, 0, {3, 0, 3, 2}, ".#.\n###\n"},
        {Symmetry::LeftRight, -1, 4, {0, 4, 9, 2}, ".........\n#.......#\n"},
    };
    for (const auto& c : cases) {
        Image ink, cover;
        Rect area;
        ASSERT_TRUE(gather_mirrored(l_shape, c.x, c.y, 9, 6, c.symmetry, &ink, &cover, &area));
        EXPECT_EQ(area, c.area) << static_cast<int>(c.symmetry) << " at " << c.x;
        EXPECT_EQ(picture_text(ink), c.ink) << static_cast<int>(c.symmetry) << " at " << c.x;
    }
}

TEST(Symmetry, CoverMarksWhereTheCopiesLieClearPixelsToo) {
    const Image block = image_of_picture({"..", ".#"});
    Image ink, cover;
    Rect area;
    ASSERT_TRUE(gather_mirrored(block, 0, 0, 6, 3, Symmetry::LeftRight, &ink, &cover, &area));
    EXPECT_EQ(area, (Rect{0, 0, 6, 2}));
    EXPECT_EQ(picture_text(ink), "......\n.#..#.\n");
    EXPECT_EQ(picture_text(cover), "##..##\n##..##\n");
    // A shape wholly off the page gathers nothing.
    ASSERT_TRUE(gather_mirrored(block, 20, 0, 6, 3, Symmetry::Off, &ink, &cover, &area));
    EXPECT_TRUE(area.empty());
    EXPECT_TRUE(ink.empty());
}
