// C arrays of an image: the text, the names, and the three bit layouts read back by a C
// program that the system's compiler builds.
#include <gtest/gtest.h>

#include "formats/c_array.h"
#include "tests/test_support.h"

namespace {

const std::vector<std::string> SMALL = {"#.....#...", "########.#"};

// 13 x 10: neither side a multiple of 8, so padding bits show, and no symmetry, so that
// a mirrored, flipped, transposed or shifted reading shows.
const std::vector<std::string> ASYMMETRIC = {
    "##..........#", "#............", ".............", "...#.........", "....##.......",
    ".............", "......###....", ".............", "#...........#", "###......#..#",
};

std::string array_text(const Image& image, const char* name, CArrayLayout layout) {
    return written_bytes([&](FILE* out) { return write_c_array(out, image, name, layout); });
}

// The rules of the layouts, written out in C: the program prints the array as rows of
// '#' (a 1 bit) and '.', and each padding bit as '?' when it is set.
constexpr char READER[] = R"(#include <stdio.h>
#include "image.h"
static int bit(int layout, int x, int y) {
    int row_bytes = (image_WIDTH + 7) / 8;
    if (layout == 0) return image[y * row_bytes + x / 8] >> (7 - x % 8) & 1; /* rows, MSB leftmost */
    if (layout == 1) return image[y * row_bytes + x / 8] >> (x % 8) & 1;     /* rows, LSB leftmost */
    return image[(y / 8) * image_WIDTH + x] >> (y % 8) & 1;                  /* pages, LSB on top */
}
int main(void) {
    int pad_w = LAYOUT == 2 ? image_WIDTH : (image_WIDTH + 7) / 8 * 8;
    int pad_h = LAYOUT == 2 ? (image_HEIGHT + 7) / 8 * 8 : image_HEIGHT;
    if (sizeof image != (LAYOUT == 2 ? image_WIDTH * (pad_h / 8) : pad_w / 8 * image_HEIGHT)) return 3;
    for (int y = 0; y < pad_h; ++y) {
        for (int x = 0; x < pad_w; ++x) {
            int inside = x < image_WIDTH && y < image_HEIGHT;
            putchar(bit(LAYOUT, x, y) ? (inside ? '#' : '?') : (inside ? '.' : ' '));
        }
        putchar('\n');
    }
    return 0;
}
)";

}  // namespace

TEST(CArray, TheTextHasTheSizeDefinesAndTwelveBytesALine) {
    Image image = image_of_picture(std::vector<std::string>(7, "#.#.#.#.#.#.#.#.#"));  // 3 bytes a row
    EXPECT_EQ(array_text(image, "dots", CArrayLayout::RowsMsbFirst),
              "/* dots: 17 x 7 pixels, rows of 8 pixels a byte, most significant bit leftmost */\n"
              "#define dots_WIDTH 17\n"
              "#define dots_HEIGHT 7\n"
              "static const unsigned char dots[] = {\n"
              "    0xaa, 0xaa, 0x80, 0xaa, 0xaa, 0x80, 0xaa, 0xaa, 0x80, 0xaa, 0xaa, 0x80,\n"
              "    0xaa, 0xaa, 0x80, 0xaa, 0xaa, 0x80, 0xaa, 0xaa, 0x80\n"
              "};\n");
}

TEST(CArray, EachLayoutPutsTheSmallImagesPixelsInItsBits) {
    struct Case {
        CArrayLayout layout;
        std::string bytes;
    };
    const Case cases[] = {
        {CArrayLayout::RowsMsbFirst, std::string("\x82\x00\xff\x40", 4)},
        {CArrayLayout::RowsLsbFirst, std::string("\x41\x00\xff\x02", 4)},
        // A column's byte: row 0 in bit 0, row 1 in bit 1.
        {CArrayLayout::Pages, std::string("\x03\x02\x02\x02\x02\x02\x03\x02\x00\x02", 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(c_array_bytes(image_of_picture(SMALL), c.layout), c.bytes) << c_array_layout_name(c.layout);
}

TEST(CArray, TheNameIsTheFilesNameMadeACIdentifier) {
    const std::pair<const char*, const char*> cases[] = {
        {"FROG.H", "FROG"},          {"sub/dir/logo.c", "logo"}, {"my-logo 2.h", "my_logo_2"},
        {"128x64.h", "_128x64"},     {"int.h", "int_"},          {"a.b.h", "a_b"},
        {".h", "_h"},                {"", "image"},              {"caf\xC3\xA9.h", "caf__"},
        {"noextension", "noextension"},
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(c_identifier(file), name) << file;
}

TEST(CArray, LayoutNamesGoBothWays) {
    for (CArrayLayout layout : {CArrayLayout::RowsMsbFirst, CArrayLayout::RowsLsbFirst, CArrayLayout::Pages}) {
        CArrayLayout back = CArrayLayout::RowsMsbFirst;
        ASSERT_TRUE(c_array_layout_of_name(c_array_layout_name(layout), back));
        EXPECT_EQ(back, layout);
    }
    CArrayLayout layout;
    EXPECT_FALSE(c_array_layout_of_name("MSB", layout));
    EXPECT_FALSE(c_array_layout_of_name("columns", layout));
}

TEST(CArray, ACCompilerBuildsEachLayoutAndTheLayoutsRulesReadTheImageBack) {
    if (!program_on_path("cc")) GTEST_SKIP() << "no C compiler";
    ScratchDir dir;
    write_file_bytes("reader.c", READER);
    Image image = image_of_picture(ASYMMETRIC);
    const std::pair<CArrayLayout, int> layouts[] = {
        {CArrayLayout::RowsMsbFirst, 0}, {CArrayLayout::RowsLsbFirst, 1}, {CArrayLayout::Pages, 2}};
    for (const auto& [layout, number] : layouts) {
        write_file_bytes("image.h", array_text(image, "image", layout));
        std::string output;
        ASSERT_TRUE(command_output("cc -std=c99 -Wall -Wextra -pedantic -Werror -DLAYOUT=" + std::to_string(number) +
                                       " -I. reader.c -o reader 2>&1",
                                   output))
            << output;
        ASSERT_TRUE(command_output("./reader", output)) << c_array_layout_name(layout);
        std::vector<std::string> rows;
        for (size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos; at = end + 1)
            rows.push_back(output.substr(at, end - at));
        // The padding is clear: blanks to the right of the rows, or below the last page's rows.
        std::vector<std::string> expected = ASYMMETRIC;
        for (std::string& row : expected) row += std::string(layout == CArrayLayout::Pages ? 0 : 3, ' ');
        if (layout == CArrayLayout::Pages) expected.resize(16, std::string(13, ' '));
        EXPECT_EQ(rows, expected) << c_array_layout_name(layout);
    }
}

TEST(CArray, AnImageOfNoPixelsIsNoArray) {
    Image empty;
    bool written = true;
    EXPECT_EQ(written_bytes([&](FILE* out) { return write_c_array(out, empty, "x", CArrayLayout::Pages); }, &written), "");
    EXPECT_FALSE(written);
}
