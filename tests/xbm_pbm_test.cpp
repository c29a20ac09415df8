// X bitmaps and raw PBM files: their bytes, and ImageMagick reading them to the same pixels.
#include <gtest/gtest.h>

#include "formats/image_reader.h"
#include "formats/pbm_file.h"
#include "formats/xbm_file.h"
#include "tests/test_support.h"

namespace {

// Ten pixels need two bytes a row, so the second byte holds two pixels and six bits of padding.
const std::vector<std::string> SMALL = {"#.....#...", "########.#"};

// Wider than 12 bytes' worth of a line and with no symmetry, so that a mirrored, flipped or
// shifted reading shows.
std::vector<std::string> asymmetric_picture() {
    // 37 pixels take five bytes a row, the last with three bits of padding, and 11 rows make 55
    // bytes.
    std::vector<std::string> picture;
    for (int y = 0; y < 11; ++y) {
        std::string row;
        for (int x = 0; x < 37; ++x) row += (x * x + 3 * y) % 7 == 0 || x == y ? '#' : '.';
        picture.push_back(row);
    }
    return picture;
}

// The file as ImageMagick reads it: rows of '#' for black and '.' for white.
std::vector<std::string> imagemagick_picture(const std::string& path) {
    std::string size, grey;
    // Error text is joined to the output so that a failure shows it.
    EXPECT_TRUE(command_output("identify -format '%w %h' " + path + " 2>&1", size)) << size;
    // `gray:-` gives bare pixels, one byte each with no header. Errors are thrown away here, as
    // they would mix with the pixels.
    EXPECT_TRUE(command_output("convert " + path + " -depth 8 gray:- 2>/dev/null", grey));
    // Both stay 0 if the size can't be read, and the empty picture then fails the caller's
    // comparison.
    int width = 0, height = 0;
    std::sscanf(size.c_str(), "%d %d", &width, &height);
    std::vector<std::string> picture;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>(y) * width + x;
            // Missing bytes read as white instead of running past the end.
            row += at < grey.size() && static_cast<uint8_t>(grey[at]) < 128 ? '#' : '.';
        }
        picture.push_back(row);
    }
    return picture;
}

}  // namespace

TEST(Xbm, TheBytesAreTheRowsWithTheLeftmostPixelInBitZero) {
    std::string bytes = written_bytes([](FILE* out) { return write_xbm(out, image_of_picture(SMALL), "arrow"); });
    // Row 0 sets pixels 0 and 6, bits 0 and 6, which is 0x41. In row 1 pixel 9 is bit 1 of the
    // second byte, 0x02.
    EXPECT_EQ(bytes,
              "#define arrow_width 10\n"
              "#define arrow_height 2\n"
              "static unsigned char arrow_bits[] = {\n"
              "   0x41, 0x00, 0xff, 0x02};\n");
}

TEST(Pbm, TheBytesAreTheRowsWithTheLeftmostPixelInBitSeven) {
    std::string bytes = written_bytes([](FILE* out) { return write_pbm(out, image_of_picture(SMALL)); });
    // The same pixels counted from bit 7 give 0x82 and 0x40. The length is spelled out because a
    // zero byte among the pixels would end the string early: 8 bytes of header and 4 of pixels.
    EXPECT_EQ(bytes, std::string("P4\n10 2\n\x82\x00\xff\x40", 12));
}

TEST(Pbm, TheEditorsReaderReadsThePixelsBack) {
    for (const std::vector<std::string>& picture : {asymmetric_picture(), SMALL}) {
        std::string bytes = written_bytes([&](FILE* out) { return write_pbm(out, image_of_picture(picture)); });
        Image back;
        ImageFacts facts;
        ASSERT_EQ(read_image_bytes(bytes.data(), bytes.size(), back, facts), 0);
        EXPECT_EQ(picture_of(back), picture);
    }
}

TEST(XbmAndPbm, AnImageOfNoPixelsIsNoFile) {
    Image empty;
    // Starts as true, so the first check passes only if the failed write is reported.
    bool written = true;
    EXPECT_EQ(written_bytes([&](FILE* out) { return write_xbm(out, empty, "x"); }, &written), "");
    EXPECT_FALSE(written);
    EXPECT_EQ(written_bytes([&](FILE* out) { return write_pbm(out, empty); }, &written), "");
    EXPECT_FALSE(written);
}

TEST(XbmAndPbm, ImageMagickReadsThePixelsBack) {
    if (!program_on_path("convert") || !program_on_path("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    for (const std::vector<std::string>& picture : {asymmetric_picture(), SMALL, std::vector<std::string>{"#"}}) {
        Image image = image_of_picture(picture);
        write_file_bytes("pic.xbm", written_bytes([&](FILE* out) { return write_xbm(out, image, "pic"); }));
        write_file_bytes("pic.pbm", written_bytes([&](FILE* out) { return write_pbm(out, image); }));
        EXPECT_EQ(imagemagick_picture("pic.xbm"), picture);
        EXPECT_EQ(imagemagick_picture("pic.pbm"), picture);
    }
}
