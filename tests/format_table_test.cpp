// The format table: a writer chosen by the name's extension, and every format written and
// read back through its own row, rectangles that reach past the image and scales included.
#include <gtest/gtest.h>

#include <cstdio>

#include "formats/format_table.h"
#include "formats/image_reader.h"
#include "tests/test_support.h"

namespace {

// An asymmetric fixture: no row or column alike, so a turned or shifted read shows.
const std::vector<std::string> FIXTURE = {
    "#..#.##.#...###.#",
    ".##.#..#.###...#.",
    "#...............#",
    "##.#.#.#.#.#.#.##",
    "...#...#...#...#.",
};

// The bytes read back into an image, as rows of '#' and '.' (empty when refused).
std::vector<std::string> read_back(const std::string& bytes, ImageKind& kind) {
    Image image;
    ImageFacts facts;
    int16_t result = read_image_bytes(bytes.data(), bytes.size(), image, facts);
    kind = facts.kind;
    return result == 0 ? picture_of(image) : std::vector<std::string>{};
}

}  // namespace

TEST(FormatTable, ASaveTakesTheWriterOfItsNamesExtensionInAnyLetterCase) {
    struct Case {
        const char* name;
        const char* extension;  // of the writer chosen; nullptr for none
    } cases[] = {
        {"FROG.GRO", ".GRO"},   {"frog.gro", ".GRO"},     {"Frog.PnG", ".PNG"}, {"frog.png.gro", ".GRO"},
        {"frog.gro.png", ".PNG"}, {"frog.txt", nullptr}, {"frog", nullptr},    {"frogpng", nullptr},
        {"FROG.HP", ".HP"},     {"frog.prg", ".PRG"},     {"frog.Xbm", ".XBM"}, {"frog.pbm", ".PBM"},
        {"frog.h", ".H"},       {"frog.c", ".H"},         {"frog.hp.c", ".H"},  {"frog.hpp", nullptr},
    };
    for (const Case& c : cases) {
        const ImageFormat* format = writer_for_name(c.name);
        if (c.extension == nullptr) {
            EXPECT_EQ(format, nullptr) << c.name;
        } else {
            ASSERT_NE(format, nullptr) << c.name;
            EXPECT_STREQ(format->extensions[0], c.extension) << c.name;
        }
    }
    // A name of no writer's extension is saved in the default format, the calculator's.
    EXPECT_EQ(default_format().kind, ImageKind::TextGrob);
}

TEST(FormatTable, EveryFormatWrittenAndReadReadsBackItsOwnPixels) {
    const Image image = image_of_picture(FIXTURE);
    for (const ImageFormat* format : image_formats()) {
        if (format->write == nullptr || format->read == nullptr) continue;
        std::string bytes;
        ASSERT_TRUE(image_area_bytes(*format, image, image.bounds(), WriteOptions{}, bytes)) << format->name;
        ImageKind kind;
        EXPECT_EQ(read_back(bytes, kind), FIXTURE) << format->name;
        EXPECT_EQ(kind, format->kind) << format->name << " is told by its own first bytes";
    }
}

TEST(FormatTable, ARectangleIsWrittenAsAnImageOfItsPixelsWithThoseOutsideTheImageClear) {
    const Image image = image_of_picture(FIXTURE);
    struct Case {
        Rect area;
        std::vector<std::string> expected;
    };
    const std::string clear(21, '.');
    const std::vector<Case> cases = {
        // Starting inside a byte, ending at the image's right edge.
        {{3, 1, 14, 2}, {FIXTURE[1].substr(3), FIXTURE[2].substr(3)}},
        // Whole bytes, from the second one.
        {{8, 0, 9, 2}, {FIXTURE[0].substr(8), FIXTURE[1].substr(8)}},
        // Ending inside a byte, inside the image: the pixels after it are no part of the file.
        {{0, 0, 5, 2}, {FIXTURE[0].substr(0, 5), FIXTURE[1].substr(0, 5)}},
        {{1, 3, 6, 1}, {FIXTURE[3].substr(1, 6)}},
        // Reaching past every edge: the pixels beyond are clear.
        {{-2, -1, 21, 7},
         {clear, ".." + FIXTURE[0] + "..", ".." + FIXTURE[1] + "..", ".." + FIXTURE[2] + "..",
          ".." + FIXTURE[3] + "..", ".." + FIXTURE[4] + "..", clear}},
        // Wholly outside.
        {{40, 2, 5, 1}, {"....."}},
    };
    for (const ImageFormat* format : image_formats()) {
        if (format->write == nullptr || format->read == nullptr) continue;
        for (const Case& c : cases) {
            std::string bytes;
            ASSERT_TRUE(image_area_bytes(*format, image, c.area, WriteOptions{}, bytes)) << format->name;
            ImageKind kind;
            EXPECT_EQ(read_back(bytes, kind), c.expected) << format->name << " at " << c.area.x << ", " << c.area.y;
            // The very file an image of those pixels alone makes, its padding bits included.
            const Image alone = image_of_picture(c.expected);
            std::string own;
            ASSERT_TRUE(image_area_bytes(*format, alone, alone.bounds(), WriteOptions{}, own));
            EXPECT_EQ(bytes, own) << format->name << " at " << c.area.x << ", " << c.area.y;
        }
    }
}

TEST(FormatTable, AScaledWriteRepeatsEachPixelBothWays) {
    const Image image = image_of_picture({"#.", ".#"});
    WriteOptions options;
    options.scale = 3;
    for (const ImageFormat* format : image_formats()) {
        if (format->write == nullptr || format->read == nullptr || (format->options & WRITE_SCALE) == 0) continue;
        std::string bytes;
        ASSERT_TRUE(image_area_bytes(*format, image, image.bounds(), options, bytes)) << format->name;
        ImageKind kind;
        EXPECT_EQ(read_back(bytes, kind),
                  (std::vector<std::string>{"###...", "###...", "###...", "...###", "...###", "...###"}))
            << format->name;
    }
}
