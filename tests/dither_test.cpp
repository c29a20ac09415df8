// Grey made one bit: each method's density on flat greys and ramps, brightness and
// contrast, invert; and the fill of a box, reduced alike from a stream and from memory.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/dither.h"
#include "formats/grey_image.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "tests/picture_fixtures.h"
#include "tests/test_support.h"

namespace {

GreyImage flat(int width, int height, double grey) {
    GreyImage image;
    image.width = width;
    image.height = height;
    image.grey.assign(static_cast<size_t>(width) * height, grey);
    return image;
}

double set_share(const Image& image) {
    long set = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) set += image.get(x, y);
    return static_cast<double>(set) / (static_cast<double>(image.width()) * image.height());
}

constexpr DitherMethod DIFFUSING_AND_ORDERED[] = {DitherMethod::FloydSteinberg, DitherMethod::Atkinson,
                                                  DitherMethod::Bayer4, DitherMethod::Bayer8};

}  // namespace

TEST(Dither, EachMethodSetsAShareThatFollowsTheGrey) {
    for (DitherMethod method : DIFFUSING_AND_ORDERED) {
        for (double level : {0.1, 0.25, 0.5, 0.75, 0.9}) {
            ToneOptions tone;
            tone.method = method;
            Image image;
            ASSERT_TRUE(dither_grey(flat(64, 64, level * GREY_WHITE), tone, image));
            // Dark grey sets most pixels. An ordered matrix is within half of its step;
            // Atkinson lets a quarter of the error go, so it keeps light and dark greys a
            // little cleaner than their share.
            double tolerance = method == DitherMethod::Atkinson ? 0.1
                               : method == DitherMethod::Bayer4 ? 1.0 / 32
                               : method == DitherMethod::Bayer8 ? 1.0 / 128
                                                                : 0.02;
            EXPECT_NEAR(set_share(image), 1 - level, tolerance) << dither_method_name(method) << " at " << level;
        }
    }
}

TEST(Dither, TheThresholdSetsExactlyThePixelsDarkerThanItsLevel) {
    GreyImage ramp = flat(20, 1, 0);
    for (int x = 0; x < 20; ++x) ramp.grey[x] = (x + 0.5) / 20 * GREY_WHITE;
    for (double percent : {0.0, 25.0, 50.0, 80.0, 100.0}) {
        ToneOptions tone;
        tone.method = DitherMethod::Threshold;
        tone.threshold_percent = percent;
        Image image;
        ASSERT_TRUE(dither_grey(ramp, tone, image));
        for (int x = 0; x < 20; ++x) EXPECT_EQ(image.get(x, 0), (x + 0.5) / 20 * 100 < percent) << percent << "% at " << x;
    }
}

TEST(Dither, OrderedMatricesSpreadEachLevelEvenly) {
    // On a flat grey, an ordered matrix sets the same cells of every tile: k of 16 (or 64)
    // for a grey between two of its levels; at half, a checkerboard.
    Image image;
    ToneOptions tone;
    tone.method = DitherMethod::Bayer4;
    ASSERT_TRUE(dither_grey(flat(8, 8, 0.5 * GREY_WHITE - 1), tone, image));
    EXPECT_EQ(picture_of(image), (std::vector<std::string>{".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.",
                                                            ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}));
    tone.method = DitherMethod::Bayer8;
    for (int k = 0; k <= 64; ++k) {
        ASSERT_TRUE(dither_grey(flat(16, 16, (1 - (k + 0.25) / 64.0) * GREY_WHITE), tone, image));
        EXPECT_EQ(std::lround(set_share(image) * 64), k) << k;
    }
}

TEST(Dither, BrightnessAndContrastMoveTheGreyBeforeTheMethod) {
    struct Case {
        double value, brightness, contrast, expected;
    } cases[] = {
        {12345.6, 50, 100, 12345.6},                    // the defaults leave the grey as it is
        {0, 50, 0, GREY_WHITE / 2.0},                   // no contrast: all middle grey
        {GREY_WHITE * 0.25, 50, 200, 0},                // double contrast pushes a quarter to black
        {GREY_WHITE * 0.75, 50, 200, GREY_WHITE},       // and three quarters to white
        {GREY_WHITE * 0.5, 75, 100, GREY_WHITE},        // brightness 75 adds half of white
        {GREY_WHITE * 0.5, 55, 100, GREY_WHITE * 0.6},  // a step of 5 % adds a tenth
        {GREY_WHITE * 0.5, 0, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(toned_grey(c.value, c.brightness, c.contrast), c.expected, 1e-6)
            << c.value << " at brightness " << c.brightness << ", contrast " << c.contrast;
    }
    // Brighter is fewer set pixels, by every method; invert swaps set and clear.
    for (DitherMethod method : DIFFUSING_AND_ORDERED) {
        ToneOptions plain, brighter, inverted;
        plain.method = brighter.method = inverted.method = method;
        brighter.brightness_percent = 60;
        inverted.invert = true;
        Image a, b, c;
        GreyImage grey = flat(32, 32, 0.4 * GREY_WHITE);
        ASSERT_TRUE(dither_grey(grey, plain, a) && dither_grey(grey, brighter, b) && dither_grey(grey, inverted, c));
        EXPECT_LT(set_share(b), set_share(a) - 0.1) << dither_method_name(method);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_NE(a.get(x, y), c.get(x, y)) << dither_method_name(method);
    }
}

TEST(FillArea, TheBoxsAspectIsCutFromTheMiddleAndNothingIsEnlarged) {
    struct Case {
        long width, height, box_width, box_height;
        long left, top, part_width, part_height, filled_width, filled_height;
    } cases[] = {
        {400, 300, 131, 64, 0, 52, 400, 195, 131, 64},   // wider box: the height cut
        {300, 400, 131, 64, 0, 126, 300, 147, 131, 64},  // a tall picture, more cut
        {640, 200, 131, 64, 115, 0, 409, 200, 131, 64},    // narrower box: the width cut
        {262, 128, 131, 64, 0, 0, 262, 128, 131, 64},    // the box's own aspect: nothing cut
        {100, 50, 131, 64, 0, 0, 100, 50, 100, 50},      // smaller both ways: kept whole
        {200, 50, 131, 64, 34, 0, 131, 50, 131, 50},     // smaller one way: cut the other
        {400, 300, 0, 0, 0, 0, 400, 300, 400, 300},      // no box
    };
    for (const Case& c : cases) {
        long left, top, part_width, part_height, filled_width, filled_height;
        fill_area(c.width, c.height, c.box_width, c.box_height, left, top, part_width, part_height, filled_width,
                  filled_height);
        EXPECT_EQ((std::vector<long>{left, top, part_width, part_height, filled_width, filled_height}),
                  (std::vector<long>{c.left, c.top, c.part_width, c.part_height, c.filled_width, c.filled_height}))
            << c.width << " x " << c.height << " into " << c.box_width << " x " << c.box_height;
    }
}

TEST(ReduceGrey, FromMemoryGivesTheStreamsGreyForFitAndFill) {
    ScratchDir dir;
    // A picture whose middle is black and sides white: a fill of a square takes only the middle.
    ASSERT_TRUE(run_convert("-size 60x20 xc:white -fill black -draw 'rectangle 20,0 39,19' -seed 3 -attenuate 0.3 "
                            "+noise Uniform PNG:" + dir.file("p.png")));
    Decoded rows = decode_png_file(dir.file("p.png"));
    ASSERT_EQ(rows.result, 0);
    struct Case {
        long box_width, box_height;
        bool fill;
        long width, height;
    } cases[] = {{10, 10, false, 10, 3}, {10, 10, true, 10, 10}, {131, 64, true, 60, 20}, {0, 0, false, 60, 20},
                 {7, 5, true, 7, 5}};
    for (const Case& c : cases) {
        ConvertOptions options;
        options.fit_width = c.box_width;
        options.fit_height = c.box_height;
        options.fill = c.fill;
        GreyImage streamed, reduced;
        ImageFacts facts;
        long width = 0, height = 0, reduced_width = 0, reduced_height = 0;
        int16_t result;
        FILE* file = open_image_file(dir.file("p.png").c_str(), result);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(read_grey_image(file, options, streamed, facts, width, height), 0);
        dos_close(file);
        ASSERT_EQ(reduce_grey(rows.grey.data(), rows.width, rows.height, options, reduced, reduced_width, reduced_height), 0);
        EXPECT_EQ(width, c.width) << c.box_width << " x " << c.box_height << (c.fill ? " fill" : " fit");
        EXPECT_EQ(height, c.height) << c.box_width << " x " << c.box_height << (c.fill ? " fill" : " fit");
        EXPECT_EQ(reduced_width, width);
        EXPECT_EQ(reduced_height, height);
        EXPECT_EQ(reduced.grey, streamed.grey) << c.box_width << " x " << c.box_height << (c.fill ? " fill" : " fit");
    }
    // The square fill is the black middle alone.
    ConvertOptions square;
    square.fit_width = square.fit_height = 10;
    square.fill = true;
    GreyImage grey;
    long width, height;
    ASSERT_EQ(reduce_grey(rows.grey.data(), rows.width, rows.height, square, grey, width, height), 0);
    for (double value : grey.grey) EXPECT_LT(value, GREY_WHITE * 0.3);
}
