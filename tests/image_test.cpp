// The one-bit image: sizes, pixels, rectangles out and in.
#include <cstring>
#include <string>
#include "image/image.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"


// Tests Image on its own, without a scripted session. Small pictures are built from or compared as
// text, with '#' for a set pixel and '.' for a clear one, while pasting is checked against a slow
// copy made with get and set. Rectangles are given as x, y, width and height, and may reach past
// the image. Rows are packed eight pixels to a byte, so many of the sizes and offsets here are
// chosen to fall across byte boundaries.
TEST(Image, SizesOutsideTheLimitsAreRefusedAndLeaveTheImageAsItWas) {
    Image image;
    ASSERT_TRUE(image.create(3, 2));
    image.set(1, 1, true);
    // The cases pin two limits: a side of at most 4096 and an area of at most 4194304 pixels. Both
    // 4096 x 1024 and 2048 x 2048 reach that area exactly, while 2049 x 2048 is 2048 pixels over
    // it.
    struct Case {
        long width, height;
        bool fits;
    } cases[] = {{1, 1, true},        {4096, 1024, true},  {2048, 2048, true}, {4097, 1, false},
                 {1, 4097, false},    {4096, 1025, false}, {0, 5, false},      {5, 0, false},
                 {-1, -1, false},     {2049, 2048, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Image::fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
        if (!c.fits) {
            EXPECT_FALSE(image.resize(static_cast<int>(c.width), static_cast<int>(c.height)));
            EXPECT_EQ(picture_text(image), "...\n.#.\n");
        }
    }
}

TEST(Image, ResizeKeepsTheTopLeftAndClearsWhatIsNew) {
    Image image = image_of_picture({"#.#", ".##"});
    ASSERT_TRUE(image.resize(4, 3));
    EXPECT_EQ(picture_text(image), "#.#.\n.##.\n....\n");
    ASSERT_TRUE(image.resize(2, 1));
    EXPECT_EQ(picture_text(image), "#.\n");
    // The bits past the new width are gone, so growing again shows them clear.
    ASSERT_TRUE(image.resize(3, 1));
    // Pixel 2 was set in the first picture, so a bit left behind by the narrowing would show here
    // as "#.#".
    EXPECT_EQ(picture_text(image), "#..\n");
}

TEST(Image, PixelsOutsideReadClearAndIgnoreWrites) {
    Image image;
    ASSERT_TRUE(image.create(9, 2));
    // Column 9 is the first one outside, yet it shares the row's second byte with column 8. An
    // unchecked write would land in the padding bits.
    for (int x : {-1, 9, 100}) image.set(x, 0, true);
    image.set(0, -1, true);
    image.set(0, 2, true);
    EXPECT_TRUE(image.is_clear());
    EXPECT_FALSE(image.get(-1, 0));
    EXPECT_FALSE(image.get(9, 1));
    image.set(8, 1, true);
    EXPECT_TRUE(image.get(8, 1));
    // Pixel 8 is the highest bit of byte 1, as the leftmost pixel comes first. Comparing the whole
    // byte also shows that the seven padding bits are clear.
    EXPECT_EQ(image.row(1)[1], 0x80);
}

TEST(Image, FillAndIsClearWorkOnRectanglesCutAtTheEdges) {
    Image image;
    ASSERT_TRUE(image.create(20, 3));
    image.fill(Rect{3, 1, 14, 5}, true);
    EXPECT_EQ(picture_text(image), "....................\n...##############...\n...##############...\n");
    EXPECT_TRUE(image.is_clear(Rect{0, 0, 20, 1}));
    // Starts just after the last filled column, 16, and is cut to columns 17 to 19.
    EXPECT_TRUE(image.is_clear(Rect{17, 0, 10, 10}));
    EXPECT_FALSE(image.is_clear(Rect{16, 2, 1, 1}));
    // Covers columns -5 to 3 and rows -5 to 1, so the only set pixel it clears is (3, 1).
    image.fill(Rect{-5, -5, 9, 7}, false);
    EXPECT_EQ(picture_text(image), "....................\n....#############...\n...##############...\n");
}

TEST(Image, CopyAndPasteCarryRectanglesAtAnyBitOffset) {
    // A 40-pixel-wide random pattern copied out at every offset and pasted back at every
    // offset gives the same pixels as a pixel-by-pixel copy.
    Image source;
    ASSERT_TRUE(source.create(40, 5));
    // The fixed seed repeats the same pattern on every run. Bit 16 is taken because the lowest bit
    // of such a generator merely alternates.
    unsigned seed = 12345;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 40; ++x) {
            seed = seed * 1103515245 + 12345;
            source.set(x, y, (seed >> 16) & 1);
        }
    // Sources 0 to 8 cover every bit offset and the next byte boundary. Targets -3 to 11 are cut
    // on the left below 0 and on the right from 9 on, where 9 + 25 passes the width of 33.
    for (int from = 0; from < 9; ++from) {
        const Image part = source.copy(Rect{from, 1, 25, 3});
        ASSERT_EQ(part.width(), 25);
        for (int to = -3; to < 12; ++to) {
            for (PasteMode mode : {PasteMode::Replace, PasteMode::Ink, PasteMode::Xor}) {
                Image target;
                ASSERT_TRUE(target.create(33, 6));
                // Ink and Xor start from a set background at odd offsets and a clear one at even
                // offsets, so they meet both kinds of pixel.
                target.fill(Rect{0, 0, 33, 6}, mode != PasteMode::Replace && (to & 1));
                if (mode == PasteMode::Xor) target.fill(Rect{0, 3, 33, 1}, true);
                Image expected;
                ASSERT_TRUE(expected.assign(target));
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 25; ++x) {
                        // Columns that fall outside the target need no test here, since set
                        // ignores them.
                        const bool on = source.get(from + x, 1 + y);
                        if (mode == PasteMode::Xor)
                            expected.set(to + x, 2 + y, expected.get(to + x, 2 + y) != on);
                        else if (on || mode == PasteMode::Replace)
                            expected.set(to + x, 2 + y, on);
                    }
                target.paste(part, to, 2, mode);
                ASSERT_TRUE(target == expected) << "from " << from << " to " << to;
            }
        }
    }
}

TEST(Image, EachPasteModeMeetsThePixelsUnderItInItsOwnWay) {
    // Every pairing of a source pixel and the pixel under it, both clear and set.
    const struct {
        PasteMode mode;
        const char* result;
    } cases[] = {
        {PasteMode::Replace, ".#.#\n"},
        {PasteMode::Ink, ".###\n"},
        {PasteMode::Xor, ".##.\n"},
    };
    for (const auto& c : cases) {
        Image target = image_of_picture({"..##"});
        // The columns pair source over target as 0 on 0, 1 on 0, 0 on 1 and 1 on 1. Replace keeps
        // the source, Ink sets where either is set, and Xor sets where they differ.
        target.paste(image_of_picture({".#.#"}), 0, 0, c.mode);
        EXPECT_EQ(picture_text(target), c.result) << static_cast<int>(c.mode);
    }
}

TEST(Image, CopyOfARectanglePartlyOutsideIsCut) {
    const Image image = image_of_picture({"#..", ".#.", "..#"});
    const Image part = image.copy(Rect{1, 1, 5, 5});
    EXPECT_EQ(picture_text(part), "#.\n.#\n");
    // Column 3 is already past the 3-pixel width, so nothing remains after the cut and the copy is
    // an empty image.
    EXPECT_TRUE(image.copy(Rect{3, 0, 2, 2}).empty());
}

TEST(Image, EqualityComparesSizeAndPixels) {
    Image a = image_of_picture({"#.", ".."});
    Image b;
    ASSERT_TRUE(b.assign(a));
    EXPECT_TRUE(a == b);
    b.set(1, 1, true);
    EXPECT_FALSE(a == b);
    // The same single pixel is set and the height is the same, so only the width of 4 against 2
    // tells the two apart.
    Image c = image_of_picture({"#...", "...."});
    EXPECT_FALSE(a == c);
}
