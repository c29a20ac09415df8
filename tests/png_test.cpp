// PNG files: every colour type read as grey and thresholded, alpha over white, one-bit
// saves read back, and broken or oversized files refused cheaply.
#include <gtest/gtest.h>

#include <png.h>

#include <chrono>

#include "formats/png_file.h"
#include "grobfile/image_files.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {

// The image a PNG reads into, as rows of '#' (set) and '.'.
std::vector<std::string> read_picture(const std::string& name, int16_t& result,
                                      const ImageReadOptions& options = {}) {
    // The rows come back whatever the result code is, so a caller checks both: the refusal and
    // cancel tests below expect an error code together with an empty picture. The kind is checked
    // only after a successful read.
    Image image;
    ImageFacts facts;
    result = read_image_file(name.c_str(), image, facts, options);
    if (result == 0) {
        EXPECT_EQ(facts.kind, ImageKind::Png);
    }
    return picture_of(image);
}

// Sets only what every case needs. Palette, tRNS alpha, interlacing and rows_written keep their
// defaults (no palette, not interlaced, all rows written) until a test changes them on the
// returned copy.
PngFixture fixture(int width, int height, int colour_type, int depth, std::vector<uint16_t> samples) {
    PngFixture f;
    f.width = width;
    f.height = height;
    f.colour_type = colour_type;
    f.bit_depth = depth;
    f.samples = std::move(samples);
    return f;
}

}  // namespace

TEST(ReadPng, EveryColourTypeAndDepthIsThresholdedAtHalfItsLuminance) {
    ScratchDir dir;
    struct Case {
        const char* what;
        PngFixture png;
        std::vector<std::string> picture;
    };
    // Indices 0 to 3 pick black, white, green 180 and red 200. Green weighs 0.7152 x 180 / 255 =
    // 0.505 and stays clear; red weighs 0.2126 x 200 / 255 = 0.167 and is set, hence "#..#".
    PngFixture palette = fixture(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2, 3});
    palette.palette = {0, 0, 0, 255, 255, 255, 0, 180, 0, 200, 0, 0};
    // The indices are out of order, so a reader that took the index itself for a grey level, or
    // the entries in file order, would not give "##.": blue (0.07) and grey 10 are dark, grey 250
    // is light.
    PngFixture palette8 = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
    palette8.palette = {10, 10, 10, 250, 250, 250, 0, 0, 255};
    // The grey rows place samples next to the threshold: 1/3 and 2/3 at depth 2, 7/15 and 8/15 at
    // depth 4, 127/255 and 128/255 at depth 8. The nine pixels at depth 1 need a second byte in
    // each row. In RGB 16, 46260 is 180 x 257, the same green as in the 8-bit case.
    const std::vector<Case> cases = {
        {"grey 1", fixture(9, 2, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
         {"#.#.....#", "........."}},
        {"grey 2", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}), {"##.."}},
        {"grey 4", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 7, 8, 15}), {"##.."}},
        {"grey 8", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 127, 128, 255}), {"##.."}},
        {"grey 16, either side of half", fixture(4, 1, PNG_COLOR_TYPE_GRAY, 16, {0, 32767, 32768, 65535}), {"##.."}},
        // Green at 180 is lighter than half only with Rec. 709 weights (0.505; Rec. 601 gives 0.414).
        {"RGB 8", fixture(4, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 180, 0, 0, 0, 255, 255, 255, 0}), {"#.#."}},
        {"RGB 16", fixture(2, 1, PNG_COLOR_TYPE_RGB, 16, {0, 46260, 0, 65535, 0, 65535}), {".#"}},
        {"palette 2", palette, {"#..#"}},
        {"palette 8", palette8, {"##."}},
    };
    for (const Case& c : cases) {
        // Interlacing must not change the picture. Images this small also leave some Adam7 passes
        // without pixels: the seventh holds only odd rows, so a one-row image has none there.
        for (bool interlaced : {false, true}) {
            PngFixture png = c.png;
            png.interlaced = interlaced;
            ASSERT_TRUE(write_png_fixture("T.PNG", png)) << c.what;
            int16_t result;
            EXPECT_EQ(read_picture("T.PNG", result), c.picture) << c.what << (interlaced ? ", interlaced" : "");
            EXPECT_EQ(result, 0);
        }
    }
}

TEST(ReadPng, AlphaIsCompositedOverWhite) {
    ScratchDir dir;
    // Black at alpha 0, 100, 160 and 255 of 255 is white, 61 %, 37 % and 0 % light.
    PngFixture rgba = fixture(4, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 160, 0, 0, 0, 255});
    // Pairs of grey and alpha: black at alpha 0 turns white, black at 40000 of 65535 leaves 39 %
    // light and is set, and opaque white stays clear.
    PngFixture grey_alpha = fixture(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0, 0, 0, 40000, 65535, 65535});
    // Both palette entries are black, so only the tRNS alpha can make the middle pixel differ from
    // its neighbours.
    PngFixture palette = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 0});
    palette.palette = {0, 0, 0, 0, 0, 0};
    palette.palette_alpha = {255, 0};  // tRNS: the second entry is see-through
    for (auto [png, picture] : std::vector<std::pair<PngFixture, std::string>>{
             {rgba, "..##"}, {grey_alpha, ".#."}, {palette, "#.#"}}) {
        ASSERT_TRUE(write_png_fixture("A.PNG", png));
        int16_t result;
        EXPECT_EQ(read_picture("A.PNG", result), std::vector<std::string>{picture});
    }
}

TEST(ReadPng, TheTopLeftPartIsReadFromALargerImage) {
    ScratchDir dir;
    std::vector<uint16_t> samples(300 * 200, 1);
    // Black at the top left, top right and bottom left corners. The 3 x 2 box must show the first
    // alone; the other two would turn up if the reader took a wrong column or row.
    samples[0] = samples[299] = samples[199 * 300] = 0;
    ASSERT_TRUE(write_png_fixture("BIG.PNG", fixture(300, 200, PNG_COLOR_TYPE_GRAY, 1, samples)));
    ImageReadOptions box;
    box.box_width = 3;
    box.box_height = 2;
    int16_t result;
    EXPECT_EQ(read_picture("BIG.PNG", result, box), (std::vector<std::string>{"#..", "..."}));
    EXPECT_EQ(result, 0);
}

TEST(EncodePng, OneBitGreySetPixelsBlackAndReadBackTheSame) {
    ScratchDir dir;
    // 10 x 2: pixels 0, 1 and 9 of the top row set, as in the text format's example.
    Image image = image_of_picture({"##.......#", ".....#...."});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encode_png(image, 1, bytes));
    write_file_bytes("OUT.PNG", std::string(bytes.begin(), bytes.end()));
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("OUT.PNG", facts));
    EXPECT_EQ(facts.width, 10);
    EXPECT_EQ(facts.height, 2);
    EXPECT_EQ(facts.bit_depth, 1);
    EXPECT_EQ(facts.colour_type, PNG_COLOR_TYPE_GRAY);
    // In PNG grey 0 is black, so set pixels come out as 0 and clear ones as 1, the reverse of the
    // image's own bits.
    EXPECT_EQ(facts.rows[0], (std::vector<uint8_t>{0, 0, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(facts.rows[1], (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
    int16_t result;
    EXPECT_EQ(read_picture("OUT.PNG", result), (std::vector<std::string>{"##.......#", ".....#...."}));

    // Assigning {} in the argument empties the buffer before the call, so the first file's bytes
    // cannot mix with the second's. Pixels 0 and 1 of the top row, each enlarged to 3 x 3, give 6
    // x 3 samples, all black.
    ASSERT_TRUE(encode_png(image, Rect{0, 0, 2, 1}, 3, bytes = {}));
    write_file_bytes("BIG.PNG", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(read_png_facts("BIG.PNG", facts));
    EXPECT_EQ(facts.width, 6);
    EXPECT_EQ(facts.height, 3);
    for (const auto& row : facts.rows) EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(encode_png(image, Rect{0, 0, 0, 5}, 1, bytes)) << "a PNG has at least one pixel";
}

TEST(ReadPng, BrokenFilesAreRefused) {
    ScratchDir dir;
    std::vector<uint16_t> samples(64 * 64);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i * 7 % 256);
    ASSERT_TRUE(write_png_fixture("GOOD.PNG", fixture(64, 64, PNG_COLOR_TYPE_GRAY, 8, samples)));
    const std::string good = read_file_bytes("GOOD.PNG");
    std::string bad_header_crc = good, bad_data = good;
    // Byte 29 follows the 8-byte signature, the chunk's length and type (4 each) and 13 bytes of
    // IHDR data.
    bad_header_crc[29] ^= 0x01;  // the IHDR chunk's CRC
    bad_data[good.size() / 2] ^= 0x55;
    // The last 12 bytes are the IEND chunk: length, type and CRC with no data. Without them all
    // pixels are still there, yet the file must be refused.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"not a PNG", "this is not a picture"},
        {"a signature alone", good.substr(0, 8)},
        {"bad header CRC", bad_header_crc},
        {"bad data", bad_data},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its end", good.substr(0, good.size() - 12)},
    };
    for (const auto& [what, bytes] : files) {
        write_file_bytes("BAD.PNG", bytes);
        int16_t result;
        EXPECT_TRUE(read_picture("BAD.PNG", result).empty()) << what;
        EXPECT_EQ(result, GROB_REFUSED) << what;
    }
    // A missing file has its own code, apart from the one for a file that opens but is no good
    // PNG.
    ImageFacts facts;
    EXPECT_EQ(read_image_file_facts("NONE.PNG", facts), GROB_NOT_OPENED);
}

TEST(ReadPng, AHeaderOverTheLimitsIsRefusedBeforeAnyPixelIsDecoded) {
    ScratchDir dir;
    // 16385 fails on either side alone. 16384 x 16384 passes that side limit but holds 268 million
    // pixels, while 8000 x 8000, 64 million, is accepted by its header. 100000 x 100000 makes
    // 10^10 pixels, more than 32 bits can count.
    struct Case {
        int width, height;
        bool refused;
    };
    // Each file holds a header and a few rows: a decompression bomb's start.
    for (Case c : {Case{16385, 1, true}, Case{1, 16385, true}, Case{16384, 16384, true}, Case{8000, 8000, false},
                   Case{100000, 100000, true}}) {
        // Samples for four rows only, matching rows_written, so the test never has to hold the
        // full image that the header claims.
        std::vector<uint16_t> noise(4 * c.width);
        // One bit of a multiplied index gives an uneven pattern that is the same on each run.
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = (i * 2654435761u >> 13) & 1;
        PngFixture bomb = fixture(c.width, c.height, PNG_COLOR_TYPE_GRAY, 1, noise);
        bomb.rows_written = 4;
        ASSERT_TRUE(write_png_fixture("BOMB.PNG", bomb));
        // The clock covers both the probe and the read, but not the writing of the fixture.
        auto start = std::chrono::steady_clock::now();
        ImageFacts facts;
        int16_t probed = read_image_file_facts("BOMB.PNG", facts);
        ImageReadOptions box;
        box.box_width = box.box_height = 1;
        int16_t read;
        read_picture("BOMB.PNG", read, box);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(probed, c.refused ? GROB_REFUSED : 0) << c.width << " x " << c.height;
        EXPECT_EQ(read, GROB_REFUSED) << "refused at its header, or for being cut short";
        EXPECT_LT(ms, 100.0);
    }
}

TEST(ReadPng, ProgressCountsEveryDecodedRowAndCanStopTheRead) {
    ScratchDir dir;
    // done counts from 1, so a stop_at of -1 never matches and the read runs to its end.
    struct Counter {
        long done = 0, total = 0, stop_at = -1;
    };
    // The lambda captures nothing and reaches its counter through the context pointer. It checks
    // that done grows by exactly one a call, across pass boundaries too, and returns false to
    // stop.
    auto count = [](void* context, long done, long total) {
        auto& c = *static_cast<Counter*>(context);
        EXPECT_EQ(done, c.done + 1);
        c.done = done;
        c.total = total;
        return done != c.stop_at;
    };
    for (bool interlaced : {false, true}) {
        PngFixture png = fixture(20, 30, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint16_t>(600, 0));
        png.interlaced = interlaced;
        ASSERT_TRUE(write_png_fixture("P.PNG", png));
        Counter all;
        ReadProgress progress = {&all, count};
        ImageReadOptions options;
        options.progress = &progress;
        int16_t result;
        read_picture("P.PNG", result, options);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(all.done, all.total);
        // For 30 rows the Adam7 passes hold 4, 4, 4, 8, 7, 15 and 15 rows, 57 together.
        EXPECT_EQ(all.total, interlaced ? 57 : 30) << "the rows of the seven passes";
        Counter stopped;
        stopped.stop_at = 5;
        // options still points at progress, so changing the context is enough to redirect the
        // second read.
        progress.context = &stopped;
        EXPECT_TRUE(read_picture("P.PNG", result, options).empty());
        EXPECT_EQ(result, IMAGE_CANCELLED);
        // Had decoding gone on after the false returned at row 5, a further call would have raised
        // this to 6.
        EXPECT_EQ(stopped.done, 5);
    }
}
