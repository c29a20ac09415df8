// The calculator's binary GROB objects: read like text GROBs, and refused when they lie.
#include <gtest/gtest.h>

#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "tests/test_support.h"

namespace {

// Packs 20-bit fields five nibbles each, low nibble first, two nibbles a byte low first.
std::string fields(std::vector<long> values) {
    // Pass an even number of values: the loop below joins nibbles in pairs, and an odd count would
    // leave the last one without a partner. 17 is 0x11 and gives the nibbles 1, 1, 0, 0, 0.
    std::vector<int> nibbles;
    for (long v : values)
        for (int i = 0; i < 5; ++i) nibbles.push_back(static_cast<int>(v >> (4 * i)) & 0xF);
    std::string bytes;
    for (size_t i = 0; i < nibbles.size(); i += 2) bytes += static_cast<char>(nibbles[i] | nibbles[i + 1] << 4);
    return bytes;
}

// An object of the picture's size with rows of ceil(width / 8) bytes, bit 0 leftmost.
std::string binary_object(const std::string& header, const std::vector<std::string>& picture) {
    // The first row gives the width, so the picture needs at least one row and all its rows must
    // be as long.
    long width = static_cast<long>(picture[0].size()), height = static_cast<long>(picture.size());
    long row_bytes = (width + 7) / 8;
    // The length counts nibbles: 15 for the length, height and width fields, and two for each byte
    // of pixels. The prologue is left out, so an 8 x 1 object states 17.
    std::string bytes = header + fields({0x02B1E, 15 + 2 * row_bytes * height, height, width});
    for (const std::string& row : picture) {
        std::string packed(row_bytes, '\0');
        for (long x = 0; x < width; ++x)
            if (row[x] == '#') packed[x / 8] = static_cast<char>(packed[x / 8] | 1 << (x % 8));
        bytes += packed;
    }
    return bytes;
}


// Reads a file; the picture is empty when that failed.
std::vector<std::string> read_picture(const std::string& bytes, int16_t& result, ImageFacts& facts) {
    write_file_bytes("OBJ.GRO", bytes);
    Image image;
    result = read_image_file("OBJ.GRO", image, facts);
    return picture_of(image);
}

}  // namespace

TEST(BinaryGrob, TheEightByOneExampleHasItsLeftmostPixelSet) {
    ScratchDir dir;
    // The explicit length keeps the zero bytes, where a plain C string would end: 8 header bytes,
    // 10 of fields and 1 of pixels.
    const std::string example("HPHP48-E\x1E\x2B\x10\x01\x00\x01\x00\x80\x00\x00\x01", 19);
    ASSERT_EQ(example.size(), 19u);
    EXPECT_EQ(binary_object("HPHP48-E", {"#......."}), example);
    int16_t result;
    ImageFacts size;
    EXPECT_EQ(read_picture(example, result, size), std::vector<std::string>{"#......."});
    EXPECT_EQ(result, 0);
}

TEST(BinaryGrob, WidthsOf8And13And131ReadUnderBothHeadersAsTheirTextForm) {
    ScratchDir dir;
    // 8 fills its byte exactly, while 13 and 131 leave a last byte with only 5 and 3 pixels in
    // use.
    for (int width : {8, 13, 131}) {
        std::vector<std::string> picture;
        for (int y = 0; y < 5; ++y) {
            std::string row;
            // The last column is set in each row, so a reader that drops the end of a partly used
            // byte fails.
            for (int x = 0; x < width; ++x) row += (x * 7 + y * 3) % 5 == 0 || x == width - 1 ? '#' : '.';
            picture.push_back(row);
        }
        // The text form of the same pattern, written by the editor's own writer.
        FILE* text = std::fopen("TEXT.GRO", "wb");
        write_grob(text, image_of_picture(picture));
        std::fclose(text);
        int16_t result;
        ImageFacts size;
        EXPECT_EQ(read_picture(read_file_bytes("TEXT.GRO"), result, size), picture);
        for (const char* header : {"HPHP48-X", "HPHP49-C"}) {
            EXPECT_EQ(read_picture(binary_object(header, picture), result, size), picture) << header << " " << width;
            EXPECT_EQ(size.width, width);
            EXPECT_EQ(size.height, 5);
        }
    }
}

TEST(BinaryGrob, ObjectsThatAreNoGrobOrLieAboutTheirSizeAreRefused) {
    ScratchDir dir;
    const std::string good = binary_object("HPHP48-E", {"#......."});
    std::string list = good;
    // The third byte holds the prologue's last nibble and the length's first, so 17 is packed too
    // and the object's length stays as it was.
    list.replace(8, 3, fields({0x02A74, 17}).substr(0, 3));  // a list's prologue
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each entry breaks one rule. An 8 x 1 object needs length 17, and 8 x 2 needs 19; 4096 x 1025
    // is 4,198,400 pixels although both sides are allowed; 14 bytes end inside the 18-byte header.
    const std::vector<Case> cases = {
        {"another object", list},
        {"a length one nibble short", "HPHP48-E" + fields({0x02B1E, 16, 1, 8}) + "\x01"},
        {"a length for another size", "HPHP48-E" + fields({0x02B1E, 17, 2, 8}) + "\x01\x01"},
        {"wider than 32,767", "HPHP49-C" + fields({0x02B1E, 15 + 2 * 4096, 1, 32768})},
        {"over 4,194,304 pixels", "HPHP49-C" + fields({0x02B1E, 15 + 2 * 512 * 1025, 1025, 4096})},
        {"a header cut short", good.substr(0, 14)},
    };
    int16_t result;
    ImageFacts facts;
    // Dropping the letter moves the prologue up against the dash, so the bytes are taken for a
    // text GROB and refused as one.
    read_picture("HPHP48-" + good.substr(8), result, facts);
    EXPECT_EQ(result, GROB_REFUSED) << "a header without its letter";
    EXPECT_EQ(facts.kind, ImageKind::TextGrob) << "is no binary object";
    for (const Case& c : cases) {
        ImageFacts size;
        read_picture(c.bytes, result, size);
        EXPECT_EQ(result, GROB_REFUSED) << c.what;
        // The kind is reported even for a refused object, so a caller can tell what the file tried
        // to be.
        EXPECT_EQ(size.kind, ImageKind::BinaryGrob) << c.what;
    }
}

TEST(BinaryGrob, MissingRowsOfAShortObjectAreClear) {
    ScratchDir dir;
    std::string object = binary_object("HPHP48-E", {"########", "########", "########"});
    int16_t result;
    ImageFacts size;
    // Each row is one byte here, so cutting two bytes leaves the header and the first row whole.
    EXPECT_EQ(read_picture(object.substr(0, object.size() - 2), result, size),
              (std::vector<std::string>{"########", "........", "........"}));
    EXPECT_EQ(result, 0);
}
