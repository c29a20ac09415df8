// The pixels connected to one: a shape's ink across sides and corners, and a region across
// sides alone.
#include "image/connected.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

TEST(Connected, InkAcrossCornersLeavesTheShapesBesideIt) {
    // Two shapes that touch at a corner are one; a shape a pixel apart is another.
    const Image sheet = image_of_picture({
        "##.....",
        "#.#..##",
        "...#.##",
        "##.....",
    });
    const struct {
        int x, y;
        Rect area;
        const char* ink;
    } cases[] = {
        {0, 0, {0, 0, 4, 3}, "##..\n#.#.\n...#\n"},
        {3, 2, {0, 0, 4, 3}, "##..\n#.#.\n...#\n"},
        {6, 1, {5, 1, 2, 2}, "##\n##\n"},
        {1, 3, {0, 3, 2, 1}, "##\n"},
    };
    for (const auto& c : cases) {
        Rect area;
        const Image ink = connected_ink(sheet, c.x, c.y, &area);
        EXPECT_EQ(area, c.area) << c.x << "," << c.y;
        EXPECT_EQ(picture_text(ink), c.ink) << c.x << "," << c.y;
    }
}

TEST(Connected, ClearOrOutsidePixelPicksUpNothing) {
    const Image sheet = image_of_picture({"#.", ".#"});
    for (const auto& [x, y] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{2, 1}}) {
        Rect area{1, 1, 1, 1};
        EXPECT_TRUE(connected_ink(sheet, x, y, &area).empty());
        EXPECT_TRUE(area.empty());
    }
}

TEST(Connected, RegionAcrossSidesStopsAtDiagonalGaps) {
    // The clear pixels inside a ring whose corner touches are closed off from the outside
    // across sides, but not across corners.
    const Image ring = image_of_picture({
        ".###.",
        "#...#",
        "#...#",
        ".###.",
    });
    Rect area;
    const Image inside = connected_region(ring, 2, 1, Neighbours::Sides, &area);
    EXPECT_EQ(area, (Rect{1, 1, 3, 2}));
    EXPECT_EQ(picture_text(inside), "###\n###\n");
    const Image through = connected_region(ring, 2, 1, Neighbours::SidesAndCorners, &area);
    EXPECT_EQ(area, (Rect{0, 0, 5, 4}));
    EXPECT_EQ(picture_text(through), "#...#\n.###.\n.###.\n#...#\n");
}

TEST(Connected, LargeShapeIsPickedUpWhole) {
    // A filled image of the largest size: the stack grows as far as the shape needs.
    Image image;
    ASSERT_TRUE(image.create(2048, 2048));
    image.fill(image.bounds(), true);
    image.fill(Rect{100, 0, 1, 2047}, false);
    Rect area;
    const Image ink = connected_ink(image, 2000, 5, &area);
    EXPECT_EQ(area, (Rect{0, 0, 2048, 2048}));
    EXPECT_FALSE(ink.get(100, 5));
    EXPECT_TRUE(ink.get(100, 2047));
}
