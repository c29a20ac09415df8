// Mirrors, quarter turns and inversion of a one-bit image.
#include "image/transform.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <cstring>
#include <string>

namespace {

// True when every bit past the width in each row's last byte is clear.
bool padding_is_clear(const Image& image) {
    const int used = image.width() & 7;
    if (used == 0) return true;
    const uint8_t padding = static_cast<uint8_t>(0xFF >> used);
    for (int y = 0; y < image.height(); ++y) {
        if (image.row(y)[image.stride() - 1] & padding) return false;
    }
    return true;
}

// A width x height image with an irregular pattern and no symmetry.
Image pattern(int width, int height) {
    Image image;
    EXPECT_TRUE(image.create(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.set(x, y, (x * 7 + y * 13 + x * y) % 5 < 2 || (x == 0 && y == 0));
    }
    return image;
}

}  // namespace

TEST(Transform, EachTransformOfAnAsymmetricBlock) {
    // An "F" with a tail, so that every mirror and turn shows.
    const char* const f[] = {"####.", "#....", "###..", "#...#"};
    struct Case {
        const char* name;
        bool (*apply)(Image&);
        const char* expected;
    } cases[] = {
        {"mirror", [](Image& i) { mirror_left_right(i); return true; }, ".####\n....#\n..###\n#...#\n"},
        {"flip", [](Image& i) { flip_top_bottom(i); return true; }, "#...#\n###..\n#....\n####.\n"},
        {"turn", [](Image& i) { return turn_clockwise(i); }, "####\n.#.#\n.#.#\n...#\n#...\n"},
        {"invert", [](Image& i) { invert(i); return true; }, "....#\n.####\n...##\n.###.\n"},
    };
    for (const Case& c : cases) {
        Image image = image_of_picture({f[0], f[1], f[2], f[3]});
        ASSERT_TRUE(c.apply(image)) << c.name;
        EXPECT_EQ(picture_text(image), c.expected) << c.name;
        EXPECT_TRUE(padding_is_clear(image)) << c.name;
    }
}

TEST(Transform, FourTurnsAndTwoOfEachOtherGiveTheBlockBack) {
    // Widths on both sides of a byte's edge, and a one-pixel line.
    const int sizes[][2] = {{1, 1}, {1, 9}, {7, 3}, {8, 8}, {9, 2}, {17, 5}, {64, 3}, {131, 64}};
    for (const auto& size : sizes) {
        const Image original = pattern(size[0], size[1]);
        Image image;
        ASSERT_TRUE(image.assign(original));
        for (int turn = 1; turn <= 4; ++turn) {
            ASSERT_TRUE(turn_clockwise(image));
            const bool odd = turn % 2 == 1;
            EXPECT_EQ(image.width(), odd ? size[1] : size[0]);
            EXPECT_TRUE(padding_is_clear(image));
        }
        EXPECT_TRUE(image == original) << size[0] << " x " << size[1];
        for (auto* twice : {&mirror_left_right, &flip_top_bottom, &invert}) {
            twice(image);
            EXPECT_TRUE(padding_is_clear(image));
            twice(image);
            EXPECT_TRUE(image == original) << size[0] << " x " << size[1];
        }
    }
}

TEST(Transform, MirrorAndTurnMovePixelsWhereTheyBelong) {
    // Against the definition pixel by pixel, at widths where the row's padding differs.
    for (int width : {3, 8, 12, 15, 16, 23, 40}) {
        const Image original = pattern(width, 6);
        Image mirrored, turned;
        ASSERT_TRUE(mirrored.assign(original));
        ASSERT_TRUE(turned.assign(original));
        mirror_left_right(mirrored);
        ASSERT_TRUE(turn_clockwise(turned));
        ASSERT_EQ(turned.width(), 6);
        ASSERT_EQ(turned.height(), width);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(mirrored.get(width - 1 - x, y), original.get(x, y)) << width << ": " << x << "," << y;
                ASSERT_EQ(turned.get(5 - y, x), original.get(x, y)) << width << ": " << x << "," << y;
            }
        }
    }
}
