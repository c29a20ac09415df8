// The GROB text format: bytes written, headers accepted and refused, pixels read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "tests/test_support.h"

namespace {

// Checks the GROB text format in both directions through real files: written() saves an image or a
// part of it to OUT.GRO and returns the bytes, read_back() puts bytes into IN.GRO and returns the
// result code, the facts and the pixels. Both use fixed names in the current directory and
// overwrite them on the next call, so a test makes its ScratchDir first. The tests go from exact
// bytes, over a round trip, to headers accepted and refused, size limits and short files.
std::string written(const Image& image, Rect area) {
    FILE* file = dos_open("OUT.GRO", "wb");
    write_grob(file, image, area);
    EXPECT_EQ(dos_close(file), 0);
    return read_file_bytes("OUT.GRO");
}
std::string written(const Image& image) { return written(image, image.bounds()); }

// Pixels of a 10 x 2 image: pixels 0, 1 and 9 of the top row set.
const std::vector<std::string> TEN_BY_TWO = {"##.......#", ".........."};

// The result is 0 when an image was read, otherwise a code such as GROB_REFUSED, and the picture
// then has no rows.
struct Read {
    int16_t result;
    ImageFacts facts;
    std::vector<std::string> picture;
};

// The image starts out empty and its picture is taken whatever the result, so a refusal that left
// pixels behind would show.
Read read_back(const std::string& bytes, const ImageReadOptions& options = {}) {
    write_file_bytes("IN.GRO", bytes);
    Read r{};
    Image image;
    r.result = read_image_file("IN.GRO", image, r.facts, options);
    r.picture = picture_of(image);
    return r;
}
}  // namespace

TEST(WriteGrob, TheTenByTwoExampleByteForByte) {
    ScratchDir dir;
    // Ten pixels fill two bytes, four digits a row. Pixels 0 and 1 are bits 0 and 1 of the first
    // digit, 3; pixel 9 is bit 1 of the third, 2. That makes 3020 and then 0000 for the clear row.
    EXPECT_EQ(written(image_of_picture(TEN_BY_TWO)), HEADER + "10 2 30200000");
    EXPECT_EQ(std::string(GROB_PREAMBLE).size(), 26u);
    EXPECT_EQ(grob_bytes(image_of_picture(TEN_BY_TWO)), HEADER + "10 2 30200000");
}

TEST(WriteGrob, DigitsPerRowFollowTheWidthAndAnAreaOfNoPixelsWritesItsNumbers) {
    ScratchDir dir;
    EXPECT_EQ(written(image_of_picture({"########"})), HEADER + "8 1 FF");
    // Pixel 2 is bit 2, so the digit is 4; the 0 fills up the row's byte.
    EXPECT_EQ(written(image_of_picture({"..#"})), HEADER + "3 1 40");
    Image image = image_of_picture({"#.#.", ".#.#", "####"});
    // The area is given as x, y, width and height. From (1, 1) its rows are #.# and ###, digits 5
    // and 7, each with a 0 to fill the byte.
    EXPECT_EQ(written(image, Rect{1, 1, 3, 2}), HEADER + "3 2 5070") << "an area inside the image";
    // Columns 2 and 3 are set, columns 4 and 5 lie outside the image, so the row is ##.. and its
    // digit 3.
    EXPECT_EQ(written(image, Rect{2, 2, 4, 1}), HEADER + "4 1 30") << "past the edge is clear";
    EXPECT_EQ(written(image, Rect{0, 0, 0, 5}), HEADER + "0 5 ");
    EXPECT_EQ(written(Image(), Rect{0, 0, 7, 0}), HEADER + "7 0 ");
    EXPECT_EQ(written(Image()), HEADER + "0 0 ");
}

TEST(ReadGrob, SavedImagesComeBack) {
    ScratchDir dir;
    std::vector<std::string> picture;
    for (int y = 0; y < 5; ++y) {
        std::string row;
        // Row y has its pixels at x = y, y + 4 and so on, modulo 4, so neighbouring rows differ
        // and a shifted or swapped row would be noticed. A width of 13 leaves three unused bits in
        // each row's second byte.
        for (int x = 0; x < 13; ++x) row += (x * 5 + y * 3) % 4 == 0 ? '#' : '.';
        picture.push_back(row);
    }
    written(image_of_picture(picture));
    Read r = read_back(read_file_bytes("OUT.GRO"));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.facts.kind, ImageKind::TextGrob);
    EXPECT_EQ(r.facts.width, 13);
    EXPECT_EQ(r.facts.height, 5);
    EXPECT_EQ(r.picture, picture);
}

TEST(ReadGrob, AcceptsTheHeadersRealFilesHave) {
    ScratchDir dir;
    // Each entry holds the same image, so one expected picture serves the whole list. The length
    // 39 keeps the zero byte after GROB: 26 up to and including it, then 13 for the numbers and
    // digits.
    const std::vector<std::string> files = {
        HEADER + "10 2 30200000",
        HEADER + "10 2 30200000\r\n",                           // a final line break
        std::string("%%HP: T(1)A(R)F(.);\r\nGROB\0" "10 2 30200000", 39),   // written the old way
        "%%HP: T(1)A(R)F(.);\nGROB 10 2 30200000",               // LF only
        "%%HP: T(3)A(D)F(,);\n\rGROB 10 2 30200000",             // other values, LF CR
        "%%hp: t(1)a(r)f(.);\r\nGROB 10 2 30200000",             // the header line in lower case
        "\xEF\xBB\xBF%%HP: T(1)A(R)F(.);\r\nGROB 10 2 30200000", // a UTF-8 byte-order mark
        "\xEF\xBB\xBFGROB 10 2 30200000",
        "GROB 10 2 30200000",                                    // no header line
        "%%HP: T(0);\r\nGROB\r\n10\r\n2\r\n30200000",           // fields on lines of their own
        HEADER + "10\t 2  \t30200000",
        HEADER + "10 2 3020\r\n0000\r\n",                        // wrapped after each row
        HEADER + "10 2 30 20 00 00",                             // digits in groups
        HEADER + "10 2 30200000 trailing text is not looked at",
    };
    for (const std::string& file : files) {
        Read r = read_back(file);
        ASSERT_EQ(r.result, 0) << file;
        EXPECT_EQ(r.facts.width, 10);
        EXPECT_EQ(r.facts.height, 2);
        EXPECT_EQ(r.picture, TEN_BY_TWO) << file;
    }
    // The digit a is binary 1010, so bits 1 and 3 are set, which reads .#.# from the left; F adds
    // four set pixels.
    EXPECT_EQ(read_back(HEADER + "8 1 aF").picture, std::vector<std::string>{".#.#####"}) << "lower-case digits";
    // A line break inside the digits is no digit: the rows read as written, not as "DA".
    EXPECT_EQ(read_back("GROB 16 4 FFFF\r\n0000\r\n0000\r\nFFFF").picture,
              (std::vector<std::string>{"################", "................", "................",
                                        "################"}));
}

TEST(ReadGrob, RefusesFilesThatAreNoGrob) {
    ScratchDir dir;
    // Wrong sizes are refused as well as wrong words: negative numbers, letters in place of a
    // number, a missing height, and 32768, one more than 16 signed bits hold.
    const std::vector<std::string> files = {
        "",
        "hello world",
        "%%HP: T(1)A(R)F(.);\r\nGROX 10 2 00",
        "%%HP: T(1)A(R)F(.);",
        HEADER,
        HEADER + "10",
        HEADER + "-5 2 00",
        HEADER + "5 -2 00",
        HEADER + "x 2 00",
        HEADER + "5 y 00",
        HEADER + "32768 1 00",
        HEADER + "1 40000 00",
        "%%HQ: T(1)\r\nGROB 1 1 1",
        "grob 1 1 10",
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),
        HEADER + "8 2 ZZZZ",     // junk is no digit
        HEADER + "8 2 00!!",
        HEADER + "8 2 0G",
        std::string(HEADER + "8 2 00\0\0", 32),  // a zero byte among the digits
        HEADER + "8 1 \xEF\xBB\xBF" "FF",
    };
    for (const std::string& file : files) {
        Read r = read_back(file);
        EXPECT_EQ(r.result, GROB_REFUSED) << "[" << file << "]";
        EXPECT_TRUE(r.picture.empty()) << "[" << file << "]";
    }
    // A well-formed header over an Image's limits states a size: where the whole is needed it is
    // refused as too large, before any pixel is read.
    ImageReadOptions whole;
    // 3000 x 3000 is 9,000,000 pixels, more than the 4,194,304 of the largest image, 4096 x 1024.
    // Without this option a GROB that is too wide is cut instead, as the last check of this test
    // shows.
    whole.whole = true;
    Read over = read_back(HEADER + "3000 3000 FF", whole);
    EXPECT_EQ(over.result, IMAGE_TOO_LARGE);
    EXPECT_EQ(over.facts.width, 3000);
    EXPECT_EQ(over.facts.height, 3000);
    // No digits follow the size, and missing ones read as clear, so the header alone is enough to
    // test a large image.
    Read many = read_back(HEADER + "256 256 ");
    EXPECT_EQ(many.result, 0) << "65,536 pixels: a GROB holds what an Image holds";
    EXPECT_EQ(many.picture.size(), 256u);
    Read largest = read_back(HEADER + "4096 1024 ");
    EXPECT_EQ(largest.result, 0) << "an Image's largest";
    Read empty = read_back(HEADER + "0 0");
    EXPECT_EQ(empty.result, 0);
    EXPECT_TRUE(empty.picture.empty());
    EXPECT_EQ(read_back(HEADER + "5000 2 FF").picture[0].size(), 4096u) << "a wider GROB gives its top-left part";
}

TEST(ReadGrob, TheFactsAloneAreTheHeadersAndTheBoxCutsThePart) {
    ScratchDir dir;
    // The digits are one short of the 8 that 10 x 2 needs, which does not matter to a call that
    // only reports the header.
    write_file_bytes("IN.GRO", HEADER + "10 2 3020000");
    ImageFacts facts;
    EXPECT_EQ(read_image_file_facts("IN.GRO", facts), 0);
    EXPECT_EQ(facts.width, 10);
    EXPECT_EQ(facts.height, 2);
    ImageReadOptions box;
    box.box_width = 2;
    box.box_height = 1;
    Read part = read_back(HEADER + "10 2 30200000", box);
    EXPECT_EQ(part.result, 0);
    EXPECT_EQ(part.picture, std::vector<std::string>{"##"});
    EXPECT_EQ(part.facts.width, 10) << "the facts are the file's";
}

TEST(ReadGrob, ADirectoryIsRefusedAndAMissingFileIsNotOpened) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir("X.GRO", 0755), 0);
    ImageFacts facts;
    // The two codes keep apart a name that exists but holds no GROB and a name that is not there.
    EXPECT_EQ(read_image_file_facts("X.GRO", facts), GROB_REFUSED);
    EXPECT_EQ(read_image_file_facts("NONE.GRO", facts), GROB_NOT_OPENED);
    Image image;
    EXPECT_EQ(read_image_file("NONE.GRO", image, facts), GROB_NOT_OPENED);
}

TEST(ReadGrob, MissingDigitsOfAShortFileAreClear) {
    ScratchDir dir;
    // 8 x 3 needs 6 digits and only 3 are there: FF fills the first row, the 0 starts the second,
    // and the rest counts as clear.
    Read r = read_back(HEADER + "8 3 FF0");
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.picture, (std::vector<std::string>{"########", "........", "........"}));
}

TEST(ReadGrob, NamesAreFoundInAnyLetterCase) {
    ScratchDir dir;
    write_file_bytes("frog.gro", HEADER + "1 1 10");
    ImageFacts facts;
    EXPECT_EQ(read_image_file_facts("FROG.GRO", facts), 0);
    EXPECT_EQ(facts.width, 1);
}

TEST(ReadGrob, BytesInMemoryReadAsAFileDoes) {
    const std::string bytes = HEADER + "10 2 30200000";
    Image image;
    ImageFacts facts;
    EXPECT_EQ(read_image_bytes(bytes.data(), bytes.size(), image, facts), 0);
    EXPECT_EQ(picture_of(image), TEN_BY_TWO);
    // A length of zero is refused like a file that is no GROB, not reported as one that could not
    // be opened.
    EXPECT_EQ(read_image_bytes("", 0, image, facts), GROB_REFUSED);
}
