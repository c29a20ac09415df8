// The screen primitives: pixels, lines, boxes and the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "device/screen.h"
#include "pc/vga.h"
#include "tests/test_support.h"

namespace {
using Points = std::vector<std::pair<int, int>>;

// Draws a line with a marker colour on a black screen and lists its pixels in drawing order
// (found by drawing it a second time pixel by pixel is not possible, so XOR counts are used).
Points line_pixels(int x1, int y1, int x2, int y2) {
    // Starts from a black screen on each call, so whatever is not 0 afterwards came from this one
    // line. With XOR a pixel written twice goes back to 0 and drops out of the list, so a match
    // also shows that no pixel was written twice.
    fresh_machine();
    screen_open();
    draw_line(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2),
              1, DRAW_XOR);
    Points points;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != 0) points.emplace_back(x, y);
    return points;
}

// Orders by y and then x, the way line_pixels scans the screen. The pair's own ordering would
// compare x first and never match.
Points sorted(Points p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return p;
}
}  // namespace

TEST(DrawLine, WritesTheListedPixelsInEitherDirection) {
    struct Case {
        int x1, y1, x2, y2;
        Points expected;
    };
    // The two directions between (0,0) and (10,3) don't cover the same pixels: going out, x = 1 is
    // at y = 1, and coming back it is at y = 0. Swapping the end points to simplify the drawing
    // would therefore change the picture. The single point must be written exactly once, or XOR
    // would erase it.
    const std::vector<Case> cases = {
        {0, 0, 10, 3, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 3}}},
        {10, 3, 0, 0, {{10, 3}, {9, 2}, {8, 2}, {7, 2}, {6, 1}, {5, 1}, {4, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 1, 10, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}}},
        {0, 0, 6, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}}},
        {0, 0, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {7, 7, 7, 7, {{7, 7}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line_pixels(c.x1, c.y1, c.x2, c.y2), sorted(c.expected))
            << "line (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
}

TEST(DrawLine, FullRowWritesAll320BytesAndXorTwiceRestores) {
    fresh_machine();
    screen_open();
    draw_line(0, 50, 319, 50, 7, DRAW_SET);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(get_pixel(static_cast<int16_t>(x), 50), 7);
    auto before = framebuffer_copy();
    draw_line(3, 4, 200, 150, 33, DRAW_XOR);
    // Without this check, a line that drew nothing would pass the restore check below.
    EXPECT_GT(pixels_differing(before, framebuffer_copy()), 0);
    draw_line(3, 4, 200, 150, 33, DRAW_XOR);
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
}

TEST(PutPixel, CombinesByModeAndIgnoresUnknownModes) {
    fresh_machine();
    screen_open();
    struct Case {
        int16_t mode;
        int expected;
    };
    // In binary 25 is 11001 and 15 is 01111, so AND gives 01001 = 9, OR gives 11111 = 31 and XOR
    // gives 10110 = 22. The pixel is set to 25 again on each pass, and a mode that isn't known
    // must leave that 25 standing.
    for (Case c : {Case{DRAW_AND, 9}, Case{DRAW_OR, 31}, Case{DRAW_XOR, 22}, Case{DRAW_SET, 15}, Case{4, 25},
                   Case{255, 25}, Case{-1, 25}}) {
        put_pixel(10, 10, 25, DRAW_SET);
        put_pixel(10, 10, 15, c.mode);
        EXPECT_EQ(get_pixel(10, 10), c.expected) << "mode " << c.mode;
    }
    // Starts from the 25 that the last case, mode -1, left in place: XOR with 15 makes it 22 and
    // then 25 again.
    put_pixel(10, 10, 15, DRAW_XOR);
    put_pixel(10, 10, 15, DRAW_XOR);
    EXPECT_EQ(get_pixel(10, 10), 25);
}

TEST(PutPixel, OffScreenWritesNothing) {
    fresh_machine();
    screen_open();
    auto before = framebuffer_copy();
    // With rows of 320 stored one after another, an unchecked (320, 0) would land on (0, 1) and
    // (320, 199) just past the last pixel, so x needs a check of its own.
    for (auto [x, y] : Points{{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {-3, -3}, {320, 199}}) {
        put_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), 15, DRAW_SET);
    }
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
}

TEST(GetPixel, AnswersZeroOffTheScreen) {
    fresh_machine();
    screen_open();
    // A screen full of 9 makes the zeros below meaningful; on a black one an unchecked read could
    // answer 0 as well.
    std::fill(framebuffer, framebuffer + 64000, 9);
    EXPECT_EQ(get_pixel(319, 199), 9);
    for (auto [x, y] : Points{{320, 0}, {0, 200}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0);
    }
}

TEST(FillBox, FillsInclusiveCornersAndNothingWhenReversed) {
    fresh_machine();
    screen_open();
    fill_box(130, 190, 180, 196, 5);
    int written = 0;
    for (int i = 0; i < 64000; ++i) written += framebuffer[i] == 5;
    // Both corners belong to the box: 130 to 180 is 51 columns and 190 to 196 is 7 rows, 357
    // pixels in all. The second box has its right edge left of its left edge and must paint
    // nothing, not be swapped round.
    EXPECT_EQ(written, 51 * 7);
    fill_box(20, 20, 19, 30, 6);
    for (int i = 0; i < 64000; ++i) ASSERT_NE(framebuffer[i], 6);
}

TEST(Palette, ModeSetLoadsTheDefaultPaletteAndBlocksRoundTrip) {
    fresh_machine();
    screen_open();
    PaletteTable table;
    read_palette(&table);
    // Three bytes make an entry, red, green and blue, each from 0 to 63 as the VGA's DAC holds
    // them. The lambda reads table by reference, so it sees whatever the table holds when called.
    auto rgb = [&](int i) { return std::vector<int>{table.rgb[3 * i], table.rgb[3 * i + 1], table.rgb[3 * i + 2]}; };
    EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(14), (std::vector<int>{63, 63, 21}));
    EXPECT_EQ(rgb(15), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(rgb(25), (std::vector<int>{32, 32, 32}));
    EXPECT_EQ(rgb(32), (std::vector<int>{0, 0, 63}));
    table.rgb[3 * 200] = 11;
    write_palette(&table);
    // Entry 200 starts at byte 3 * 200 = 600, so the red written through the table must turn up
    // there in the DAC.
    EXPECT_EQ(vga().dac[600], 11);
    // Full brightness has to reach 255. A plain shift by two bits would give 252 for 63 and 128
    // for 32.
    EXPECT_EQ(dac_to_8bit(63), 255);
    EXPECT_EQ(dac_to_8bit(32), 130);
}
