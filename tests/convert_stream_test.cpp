// The converter as its rows stream: a one-bit source passed on as its bits converts as the
// same pixels in grey do, a conversion that fails part way leaves the old file and nothing
// else, and an image of no pixels is refused with the limits.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "cli/convert_command.h"
#include "formats/grey_image.h"
#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {

// Runs conversions from file to rows or to a saved file, checking that the kind of source does not
// change the result and that a failure leaves the disk as it was. The helpers write this one
// picture as a text GROB, a binary object and PNGs of depth 1 and 8; converted() then streams a
// file into a PictureTarget, which turns the rows back into text for comparison. The picture is 20
// pixels wide, so its rows end in the middle of a byte and the padding bits are exercised too.
const std::vector<std::string> PICTURE = {
    "#..#.##.#...###.#.##",
    ".##.#..#.###...#.#..",
    "#..................#",
    "##.#.#.#.#.#.#.##...",
    "...#...#...#...#.###",
    "########............",
};

// A PNG of the picture, grey at the depth: set pixels 0, clear ones the depth's white.
void write_grey_picture(const std::string& name, int depth) {
    PngFixture png;
    png.width = static_cast<int>(PICTURE[0].size());
    png.height = static_cast<int>(PICTURE.size());
    png.colour_type = PNG_COLOR_TYPE_GRAY;
    png.bit_depth = depth;
    // White is the highest sample of the depth: 1 at depth 1, 255 at depth 8.
    for (const std::string& row : PICTURE)
        for (char pixel : row) png.samples.push_back(pixel == '#' ? 0 : (1 << depth) - 1);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(write_png_fixture(name, png));
}

// The calculator's binary object of the picture: 20-bit fields low nibble first, then rows
// of bytes whose bit 0 is the leftmost pixel.
std::string binary_object() {
    const long width = static_cast<long>(PICTURE[0].size()), height = static_cast<long>(PICTURE.size());
    // Rows are padded to whole bytes: 20 pixels take 3.
    const long row_bytes = (width + 7) / 8;
    std::string bytes = "HPHP48-E";
    std::vector<int> nibbles;
    // The second field is a length in nibbles that covers itself, the height and the width (three
    // times 5, hence 15) and two nibbles per data byte: 15 + 2 * 3 * 6 = 51. Height goes before
    // width.
    for (long field : {0x02B1EL, 15 + 2 * row_bytes * height, height, width})
        for (int i = 0; i < 5; ++i) nibbles.push_back(static_cast<int>(field >> (4 * i)) & 0xF);
    // Pairs nibbles with the earlier one in the low half. Four fields of five make 20, an even
    // count, so i + 1 stays in range.
    for (size_t i = 0; i < nibbles.size(); i += 2) bytes += static_cast<char>(nibbles[i] | nibbles[i + 1] << 4);
    for (const std::string& row : PICTURE) {
        std::string packed(static_cast<size_t>(row_bytes), '\0');
        // Pixel 9 is bit 1 of byte 1. This order is the reverse of the one PictureTarget::row
        // reads.
        for (long x = 0; x < width; ++x)
            if (row[x] == '#') packed[x / 8] = static_cast<char>(packed[x / 8] | 1 << (x % 8));
        bytes += packed;
    }
    return bytes;
}

// The rows a conversion hands on, as '#' and '.'.
class PictureTarget final : public ConvertTarget {
public:
    // The width has to be kept here because row() is handed bits without a length; before start()
    // it is 0 and a row would come out empty.
    int16_t start(long width, long) override {
        width_ = width;
        return 0;
    }
    void row(const uint8_t* bits) override {
        std::string row;
        // The leftmost pixel is the high bit: pixel 0 is bit 7 of byte 0, pixel 9 is bit 6 of byte
        // 1.
        for (long x = 0; x < width_; ++x) row += (bits[x >> 3] >> (7 - (x & 7))) & 1 ? '#' : '.';
        picture.push_back(row);
    }
    std::vector<std::string> picture;

private:
    long width_ = 0;
};

// Opens the file afresh for each conversion and returns its rows. The checks are EXPECTs because a
// fatal ASSERT cannot be used in a function that returns a value; a file that does not open gives
// an empty picture.
std::vector<std::string> converted(const char* name, const ConvertOptions& options, const ToneOptions& tone) {
    int16_t result;
    FILE* file = open_image_file(name, result);
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr) return {};
    PictureTarget target;
    ImageFacts facts;
    long width, height;
    result = convert_rows(file, options, tone, target, facts, width, height);
    // Closed before the result is checked, so a failed conversion does not leave the file open.
    dos_close(file);
    EXPECT_EQ(result, 0) << name;
    return target.picture;
}

bool any_save_temporary() {
    // Looks at the current directory itself, not at folders inside it.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().starts_with(".veldor-save-")) return true;
    return false;
}

}  // namespace

TEST(ConvertStreaming, AOneBitSourceConvertsAsTheSamePixelsInGreyDo) {
    ScratchDir dir;
    write_file_bytes("TEXT.GRO", grob_bytes(image_of_picture(PICTURE)));
    write_file_bytes("BINARY.GRO", binary_object());
    write_grey_picture("ONE.PNG", 1);
    write_grey_picture("GREY.PNG", 8);  // read as grey, never as bits
    // The defaults describe a plain threshold conversion, so a case spells out fields only as far
    // as the last one it changes.
    struct Case {
        const char* what;
        DitherMethod method = DitherMethod::Threshold;
        double threshold = 50;
        bool invert = false;
        long fit = 0;  // a square box
        bool fill = false;
        double brightness = 50, contrast = 100;
    };
    const DitherMethod FLOYD = DitherMethod::FloydSteinberg, ATKINSON = DitherMethod::Atkinson,
                       BAYER4 = DitherMethod::Bayer4, BAYER8 = DitherMethod::Bayer8;
    const std::vector<Case> cases = {
        {"plain"}, {"threshold 0", DitherMethod::Threshold, 0}, {"threshold 30", DitherMethod::Threshold, 30},
        {"threshold 100", DitherMethod::Threshold, 100}, {"Floyd-Steinberg", FLOYD},
        {"Floyd-Steinberg at threshold 0", FLOYD, 0}, {"Atkinson at 100", ATKINSON, 100},
        {"Atkinson at 0", ATKINSON, 0}, {"Bayer 4", BAYER4}, {"Bayer 8, inverted", BAYER8, 50, true},
        {"invert", DitherMethod::Threshold, 50, true}, {"Floyd-Steinberg, invert", FLOYD, 50, true},
        {"fit", DitherMethod::Threshold, 50, false, 7}, {"fit, Atkinson", ATKINSON, 50, false, 9},
        {"fill, cut only", DitherMethod::Threshold, 50, false, 5, true}, {"fill, Bayer 4", BAYER4, 50, false, 3, true},
        {"brighter", DitherMethod::Threshold, 50, false, 0, false, 80},
        {"less contrast, Floyd-Steinberg", FLOYD, 50, false, 0, false, 50, 40},
    };
    for (const Case& c : cases) {
        ConvertOptions options;
        options.fit_width = options.fit_height = c.fit;
        options.fill = c.fill;
        ToneOptions tone;
        tone.method = c.method;
        tone.threshold_percent = c.threshold;
        tone.invert = c.invert;
        tone.brightness_percent = c.brightness;
        tone.contrast_percent = c.contrast;
        // The 8-bit PNG sets the expectation for each case; the three one-bit sources must match
        // it row for row.
        const std::vector<std::string> expected = converted("GREY.PNG", options, tone);
        for (const char* name : {"TEXT.GRO", "BINARY.GRO", "ONE.PNG"}) {
            EXPECT_EQ(converted(name, options, tone), expected) << name << ", " << c.what;
        }
    }
    // The loop compares conversions with one another, so an error common to all four would pass
    // it. This check ties the result to the picture itself.
    ToneOptions plain;
    plain.method = DitherMethod::Threshold;
    EXPECT_EQ(converted("TEXT.GRO", ConvertOptions{}, plain), PICTURE);
}

// Both inputs begin well, so the failure comes after rows have been read: CUT.PNG has 120 of its
// 200 rows, and JUNK.GRO, at two digits for 8 pixels, has the rows FF, FF and then 0Z.
TEST(ConvertStreaming, AConversionThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
    ScratchDir dir;
    PngFixture cut;
    cut.width = 300;
    cut.height = 200;
    cut.colour_type = PNG_COLOR_TYPE_GRAY;
    cut.samples.assign(300 * 200, 0);
    cut.rows_written = 120;  // the file ends after its 120th row
    ASSERT_TRUE(write_png_fixture("CUT.PNG", cut));
    // Junk among the digits of its last row.
    write_file_bytes("JUNK.GRO", "%%HP: T(1)A(R)F(.);\r\nGROB 8 3 FFFF0Z");
    for (const char* input : {"CUT.PNG", "JUNK.GRO"}) {
        for (const char* output : {"OLD.GRO", "OLD.PNG"}) {
            // Written again for each pair, so that each run has an old file to lose.
            write_file_bytes(output, "the old file");
            ConvertOutcome r = convert({input, output});
            EXPECT_EQ(r.code, 1) << input << " to " << output;
            std::string expected = "veldor: ";
            expected += input;
            EXPECT_EQ(r.err, expected + ": cannot be read as an image\n");
            EXPECT_EQ(read_file_bytes(output), "the old file") << input << " to " << output;
            // An unchanged output is not enough: a partly written temporary beside it would also
            // be a leftover.
            EXPECT_FALSE(any_save_temporary()) << input << " to " << output;
        }
    }
    // With no earlier file under the output's name, a failure must not create one.
    EXPECT_EQ(convert({"CUT.PNG", "NEW.GRO"}).code, 1);
    EXPECT_FALSE(std::filesystem::exists("NEW.GRO"));
}

TEST(ConvertStreaming, AnImageOfNoPixelsIsRefusedWithTheLimits) {
    ScratchDir dir;
    struct Case {
        const char* size;
        const char* shown;
    } cases[] = {{"0 0", "0 x 0"}, {"5 0", "5 x 0"}, {"0 3", "0 x 3"}};
    for (const Case& c : cases) {
        // No digits follow the size, since an image without pixels has none.
        write_file_bytes("NONE.GRO", std::string(GROB_PREAMBLE) + c.size + " ");
        for (const char* output : {"OUT.GRO", "OUT.PNG"}) {
            ConvertOutcome r = convert({"NONE.GRO", output});
            EXPECT_EQ(r.code, 1) << c.size << " to " << output;
            std::string expected = "veldor: NONE.GRO: the image is ";
            expected += c.shown;
            // The two limits are separate: 4,194,304 is 2048 x 2048, so an image 4,096 wide can be
            // at most 1,024 high.
            expected += "; an image is at least 1 x 1, at most 4,096 pixels a side and 4,194,304 pixels in all\n";
            EXPECT_EQ(r.err, expected);
            // The refusal comes without an output file being left, whichever writer the extension
            // would have chosen.
            EXPECT_FALSE(std::filesystem::exists(output)) << c.size << " to " << output;
        }
    }
}
