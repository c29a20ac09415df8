// The GROB text format: bytes written, headers accepted and refused, pixels read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "formats/grob_format.h"
#include "platform/dos_files.h"
#include "tests/test_support.h"

namespace {

std::string written(ImageSize size, const std::vector<uint8_t>& cells) {
    FILE* file = dos_open("OUT.GRO", "wb");
    write_grob(file, size, cells.data());
    EXPECT_EQ(dos_close(file), 0);
    return read_file_bytes("OUT.GRO");
}

// Pixels of a 10 x 2 image: pixels 0, 1 and 9 of the top row set.
std::vector<uint8_t> ten_by_two() {
    std::vector<uint8_t> cells(20, GRID_COLOUR);
    cells[0] = cells[1] = cells[9] = INK_COLOUR;
    return cells;
}

struct Read {
    int16_t probed, read;
    ImageSize size;
    std::vector<uint8_t> cells;
};

Read read_back(const std::string& bytes) {
    write_file_bytes("IN.GRO", bytes);
    Read r{};
    r.size = {-1, -1};
    r.probed = probe_grob_size("IN.GRO", &r.size);
    if (r.probed != 0) return r;
    r.cells.assign(static_cast<size_t>(r.size.width) * r.size.height + 1, 0xEE);
    r.read = read_grob("IN.GRO", r.cells.data(), r.size);
    r.cells.pop_back();
    return r;
}
}  // namespace

TEST(WriteGrob, TheTenByTwoExampleByteForByte) {
    ScratchDir dir;
    EXPECT_EQ(written({10, 2}, ten_by_two()), HEADER + "10 2 30200000");
    EXPECT_EQ(std::string(GROB_PREAMBLE).size(), 26u);
}

TEST(WriteGrob, DigitsPerRowFollowTheWidth) {
    ScratchDir dir;
    std::vector<uint8_t> row8(8, INK_COLOUR);
    EXPECT_EQ(written({8, 1}, row8), HEADER + "8 1 FF");
    std::vector<uint8_t> none;
    EXPECT_EQ(written({0, 5}, none), HEADER + "0 5 ");
    EXPECT_EQ(written({7, 0}, none), HEADER + "7 0 ");
    std::vector<uint8_t> odd(3, GRID_COLOUR);
    odd[2] = 40;  // any colour but the grid's is a set pixel
    EXPECT_EQ(written({3, 1}, odd), HEADER + "3 1 40");
}

TEST(ReadGrob, SavedImagesComeBackWithEverySetPixelAs15) {
    ScratchDir dir;
    std::vector<uint8_t> cells(13 * 5, GRID_COLOUR);
    for (size_t i = 0; i < cells.size(); i += 3) cells[i] = static_cast<uint8_t>(i % 2 ? 15 : 99);
    written({13, 5}, cells);
    Read r = read_back(read_file_bytes("OUT.GRO"));
    ASSERT_EQ(r.probed, 0);
    EXPECT_EQ(r.size.width, 13);
    EXPECT_EQ(r.size.height, 5);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(r.cells[i], cells[i] == GRID_COLOUR ? 25 : 15) << i;
}

TEST(ReadGrob, AcceptsTheHeadersRealFilesHave) {
    ScratchDir dir;
    const std::vector<uint8_t> expected = {15, 15, 25, 25, 25, 25, 25, 25, 25, 15,
                                           25, 25, 25, 25, 25, 25, 25, 25, 25, 25};
    const std::vector<std::string> files = {
        HEADER + "10 2 30200000",
        HEADER + "10 2 30200000\r\n",                           // a final line break
        std::string("%%HP: T(1)A(R)F(.);\r\nGROB\0", 26) + "10 2 30200000",  // written the old way
        "%%HP: T(1)A(R)F(.);\nGROB 10 2 30200000",               // LF only
        "%%HP: T(3)A(D)F(,);\n\rGROB 10 2 30200000",             // other values, LF CR
        "GROB 10 2 30200000",                                    // no header line
        "%%HP: T(0);\r\nGROB\r\n10\r\n2\r\n30200000",           // fields on lines of their own
        HEADER + "10\t 2  \t30200000",
        HEADER + "10 2 30200000",
    };
    for (const std::string& file : files) {
        Read r = read_back(file);
        ASSERT_EQ(r.probed, 0) << file;
        EXPECT_EQ(r.read, 0);
        EXPECT_EQ(r.size.width, 10);
        EXPECT_EQ(r.size.height, 2);
        EXPECT_EQ(r.cells, expected) << file;
    }
    Read lower = read_back(HEADER + "8 1 aF");
    EXPECT_EQ(lower.cells, (std::vector<uint8_t>{25, 15, 25, 15, 15, 15, 15, 15}));
}

TEST(ReadGrob, RefusesHeadersThatStateNoUsableSize) {
    ScratchDir dir;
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
        HEADER + "2049 2049 00",  // 4,198,401 pixels
        "%%HQ: T(1)\r\nGROB 1 1 1",
        std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),
    };
    for (const std::string& file : files) {
        Read r = read_back(file);
        EXPECT_EQ(r.probed, GROB_REFUSED) << "[" << file << "]";
        EXPECT_EQ(r.size.width, -1) << "the size is left alone";
        uint8_t untouched = 0xEE;
        EXPECT_EQ(read_grob("IN.GRO", &untouched, ImageSize{1, 1}), GROB_REFUSED);
        EXPECT_EQ(untouched, 0xEE);
    }
    Read largest = read_back(HEADER + "4096 1024 ");
    EXPECT_EQ(largest.probed, 0);
    Read empty = read_back(HEADER + "0 0");
    EXPECT_EQ(empty.probed, 0);
    EXPECT_EQ(empty.read, 0);
}

TEST(ReadGrob, ADirectoryIsRefusedAndAMissingFileIsNotOpened) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir("X.GRO", 0755), 0);
    ImageSize size{};
    EXPECT_EQ(probe_grob_size("X.GRO", &size), GROB_REFUSED);
    EXPECT_EQ(probe_grob_size("NONE.GRO", &size), GROB_NOT_OPENED);
    uint8_t cell;
    EXPECT_EQ(read_grob("NONE.GRO", &cell, ImageSize{1, 1}), GROB_NOT_OPENED);
}

TEST(ReadGrob, MissingDigitsOfAShortFileAreClear) {
    ScratchDir dir;
    Read r = read_back(HEADER + "8 3 FF0");
    ASSERT_EQ(r.probed, 0);
    EXPECT_EQ(r.read, 0);
    std::vector<uint8_t> expected(24, GRID_COLOUR);
    std::fill(expected.begin(), expected.begin() + 8, INK_COLOUR);
    EXPECT_EQ(r.cells, expected);
}

TEST(ReadGrob, AFileThatChangedSinceItsProbeIsRefusedNotReadPastTheCells) {
    ScratchDir dir;
    write_file_bytes("IN.GRO", HEADER + "8 1 FF");
    ImageSize size{};
    ASSERT_EQ(probe_grob_size("IN.GRO", &size), 0);
    std::vector<uint8_t> cells(8, 0xEE);
    write_file_bytes("IN.GRO", HEADER + "200 200 FF");
    EXPECT_EQ(read_grob("IN.GRO", cells.data(), size), GROB_REFUSED);
    EXPECT_EQ(cells, std::vector<uint8_t>(8, 0xEE));
    write_file_bytes("IN.GRO", HEADER + "8 1 0F");
    EXPECT_EQ(read_grob("IN.GRO", cells.data(), size), 0);
    EXPECT_EQ(cells[0], GRID_COLOUR);
    EXPECT_EQ(cells[4], INK_COLOUR);
}

TEST(ReadGrob, NamesAreFoundInAnyLetterCase) {
    ScratchDir dir;
    write_file_bytes("frog.gro", HEADER + "1 1 10");
    ImageSize size{};
    EXPECT_EQ(probe_grob_size("FROG.GRO", &size), 0);
    EXPECT_EQ(size.width, 1);
}
