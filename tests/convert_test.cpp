// The converter: fitted sizes, area averaging, threshold, dither and invert, and the
// command's arguments, messages and exit codes.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>

#include "cli/convert_command.h"
#include "cli/usage.h"
#include "formats/c_array.h"
#include "formats/grey_image.h"
#include "formats/grob_binary.h"
#include "formats/grob_format.h"
#include "formats/grob_program.h"
#include "formats/pbm_file.h"
#include "formats/png_file.h"
#include "formats/xbm_file.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {

// Writes a text GROB of the picture ('#' set) with the editor's own writer.
void write_picture(const std::string& name, const std::vector<std::string>& picture) {
    write_file_bytes(name, grob_bytes(image_of_picture(picture)));
}

// Reads a file as grey fitted into the box.
int16_t read_grey(const char* name, long box_width, long box_height, GreyImage& grey) {
    // Passes the box on as the fit options and returns 0 on success; otherwise the code comes from
    // the open or from the read.
    ConvertOptions options;
    options.fit_width = box_width;
    options.fit_height = box_height;
    int16_t result;
    FILE* file = open_image_file(name, result);
    // open_image_file has already put the reason in result.
    if (file == nullptr) return result;
    // The facts and the size are required by the call but not used by these tests.
    ImageFacts facts;
    long width, height;
    result = read_grey_image(file, options, grey, facts, width, height);
    dos_close(file);
    return result;
}

// Like read_grey, but carries on to the finished one-bit image, with all the options under the
// caller's control.
int16_t convert_file(const char* name, const ConvertOptions& options, Image& image) {
    int16_t result;
    FILE* file = open_image_file(name, result);
    if (file == nullptr) return result;
    ImageFacts facts;
    long width, height;
    result = convert_image(file, options, image, facts, width, height);
    dos_close(file);
    return result;
}


// Makes a PNG of a single flat grey. The samples sit in a vector and not in an Image, so sizes
// beyond an Image's limits can be written, as the tests of those limits need.
void write_grey_png(const std::string& name, int width, int height, uint16_t grey) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colour_type = PNG_COLOR_TYPE_GRAY;
    // The cast comes before the multiplication, so the product is worked out as a size_t and not
    // as an int.
    png.samples.assign(static_cast<size_t>(width) * height, grey);
    ASSERT_TRUE(write_png_fixture(name, png));
}

// Counts in whole numbers and divides once, so an image fully set gives exactly 1.0 and a clear
// one exactly 0.0, which lets callers compare with EXPECT_EQ. The image must have pixels, or this
// divides zero by zero.
double share_set(const Image& image) {
    long set = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) set += image.get(x, y);
    return static_cast<double>(set) / (static_cast<double>(image.width()) * image.height());
}

}  // namespace

TEST(FitSize, OneSideTouchesTheBoxTheOtherIsRoundedAndAtLeastOne) {
    struct Case {
        long width, height, box_width, box_height, fitted_width, fitted_height;
    };
    // The tighter side sets the scale for both. For 4000 x 3000 in 131 x 64, 64/3000 is smaller
    // than 131/4000, so the height becomes 64 and the width 85.33, rounded to 85. In the last case
    // a single row too many costs two columns: 131 * 64/65 is 128.98, rounded to 129.
    for (Case c : std::vector<Case>{{4000, 3000, 131, 64, 85, 64},
                                    {100, 50, 131, 64, 100, 50},   // fits already: left alone
                                    {262, 128, 131, 64, 131, 64},  // both sides touch
                                    {300, 2, 131, 64, 131, 1},     // 0.87 rounds to 1
                                    {1000, 10, 100, 100, 100, 1},
                                    {3, 1000, 131, 64, 1, 64},     // 0.19, but at least 1
                                    {200, 3, 131, 64, 131, 2},     // 1.965
                                    {131, 65, 131, 64, 129, 64}}) {
        long w, h;
        fit_size(c.width, c.height, c.box_width, c.box_height, w, h);
        EXPECT_EQ(w, c.fitted_width) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.fitted_height) << c.width << " x " << c.height;
    }
}

TEST(ReadGreyImage, FittingAveragesTheAreasEachOutputPixelCovers) {
    ScratchDir dir;
    // 2 x 2 blocks with 3, 1 and 2 of 4 pixels set; then three pixels into two each way,
    // where each output pixel takes one and a half source pixels a side.
    write_picture("BLOCKS.GRO", {"##.#.#", "#...#."});
    // The set pixels are in opposite corners, so two of the four output pixels must stay pure
    // white.
    write_picture("THIRDS.GRO", {"#..", "...", "..#"});
    GreyImage blocks, thirds;
    ASSERT_EQ(read_grey("BLOCKS.GRO", 3, 1, blocks), 0);
    ASSERT_EQ(read_grey("THIRDS.GRO", 2, 2, thirds), 0);
    const double W = GREY_WHITE;
    EXPECT_EQ(blocks.width, 3);
    EXPECT_EQ(blocks.height, 1);
    // Set pixels count as 0 and clear ones as white, so a block with 3 of 4 set averages W / 4.
    // The blocks line up with whole source pixels, which is why exact comparison works here.
    EXPECT_EQ(blocks.grey, (std::vector<double>{W / 4, 3 * W / 4, W / 2}));
    ASSERT_EQ(thirds.grey.size(), 4u);
    // The top-left output pixel covers all of the set corner pixel, of 2.25 pixels in all.
    for (auto [got, want] : std::vector<std::pair<double, double>>{
             {thirds.grey[0], W * 1.25 / 2.25}, {thirds.grey[1], W}, {thirds.grey[2], W}, {thirds.grey[3], W * 1.25 / 2.25}}) {
        // Areas of one and a half pixels a side bring in fractions that a double cannot hold
        // exactly, hence the tolerance.
        EXPECT_NEAR(got, want, 1e-6);
    }
    Image image;
    // A pixel is set when its grey is strictly below the threshold: at 50 the W / 4 block is set,
    // and the W / 2 block, which equals it, is not.
    ASSERT_TRUE(grey_to_image(blocks, 50, false, false, image));
    EXPECT_EQ(picture_of(image), std::vector<std::string>{"#.."}) << "half is not below half";
    // At 51 the W / 2 block falls below the threshold as well, giving "#.#", which the inversion
    // turns into ".#.".
    ASSERT_TRUE(grey_to_image(blocks, 51, false, true, image));
    EXPECT_EQ(picture_of(image), std::vector<std::string>{".#."}) << "inverted";
}

TEST(ConvertImage, DitherKeepsTheShareOfSetPixelsOfAGrey) {
    ScratchDir dir;
    struct Case {
        uint16_t grey;  // 8-bit
        double plain_share, dithered_share;
    };
    // The dithered share is 1 - grey/255: 128 gives 0.498 and 64 gives 0.749. Without dither the
    // whole image goes one way, and 127 and 128 lie on either side of half.
    for (Case c : {Case{128, 0.0, 0.498}, Case{127, 1.0, 0.502}, Case{64, 1.0, 0.749}, Case{191, 0.0, 0.251}}) {
        write_grey_png("GREY.PNG", 120, 60, c.grey);
        Image image;
        ConvertOptions plain;
        ASSERT_EQ(convert_file("GREY.PNG", plain, image), 0);
        EXPECT_EQ(share_set(image), c.plain_share) << c.grey;
        ConvertOptions dithered;
        dithered.dither = true;
        ASSERT_EQ(convert_file("GREY.PNG", dithered, image), 0);
        // The image has 7,200 pixels, so 0.01 allows the dither to be off by 72 of them.
        EXPECT_NEAR(share_set(image), c.dithered_share, 0.01) << c.grey;
        // The dither setting stays on, so the inverted share is the complement of the dithered
        // one.
        dithered.invert = true;
        ASSERT_EQ(convert_file("GREY.PNG", dithered, image), 0);
        EXPECT_NEAR(share_set(image), 1 - c.dithered_share, 0.01) << c.grey;
    }
}

TEST(ConvertMain, WritesWhatASaveWritesOrAOneBitPngScaled) {
    ScratchDir dir;
    write_picture("IN.GRO", {"#.........", ".........#"});
    ConvertOutcome r = convert({"IN.GRO", "OUT.GRO"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // Ten pixels are padded to two bytes, four digits a row. The leftmost pixel is the low bit of
    // its digit, so pixel 0 gives "1000", and pixel 9, second in the third digit, gives "0020".
    EXPECT_EQ(read_file_bytes("OUT.GRO"), HEADER + "10 2 1000" "0020");
    EXPECT_EQ(convert({"IN.GRO", "OUT.GRO", "--threshold", "37.5"}).code, 0) << "a decimal with a point";

    EXPECT_EQ(convert({"IN.GRO", "OUT.png", "--scale", "3"}).code, 0);
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("OUT.png", facts));
    EXPECT_EQ(facts.width, 30);
    EXPECT_EQ(facts.height, 6);
    EXPECT_EQ(facts.bit_depth, 1);
    // At scale 3, row 2 is the last copy of the first source row: column 0 belongs to its set
    // pixel, written as 0, and column 3 to the clear one beside it. Row 5, column 29 is the far
    // corner of the last source pixel.
    EXPECT_EQ(facts.rows[2][0], 0);
    EXPECT_EQ(facts.rows[2][3], 1);
    EXPECT_EQ(facts.rows[5][29], 0);

    EXPECT_EQ(convert({"OUT.png", "BACK.GRO", "--invert"}).code, 0) << "a PNG back to a GROB";
    // The size starts at character 26, after the preamble. The 8 is the first digit of the
    // inverted picture: the three columns of the scaled set pixel are now clear and the fourth is
    // set, which is bit 3.
    EXPECT_EQ(read_file_bytes("BACK.GRO").substr(26, 6), "30 6 8");

    write_grey_png("BIG.PNG", 4000, 30, 0);
    EXPECT_EQ(convert({"BIG.PNG", "FIT.GRO", "--fit", "131x64"}).code, 0);
    // 30 rows scaled by 131/4000 come to 0.98, rounded to 1.
    EXPECT_EQ(read_file_bytes("FIT.GRO").substr(26, 6), "131 1 ");

    // A GROB over an Image's limits shrinks as a large PNG does.
    write_file_bytes("HUGE.GRO", std::string(GROB_PREAMBLE) + "3000 3000 " + std::string(750, 'F'));
    // 3000 x 3000 is 9,000,000 pixels, more than twice what an Image may hold, so this works only
    // if the fitting happens while the rows are read. The 750 digits, at four pixels each, cover
    // the first row.
    EXPECT_EQ(convert({"HUGE.GRO", "FIT.GRO", "--fit", "131x64"}).code, 0);
    EXPECT_EQ(read_file_bytes("FIT.GRO").substr(26, 6), "64 64 ");
}

// The expected bytes come from calling each writer directly, so this tests which writer is chosen
// and what it is told, not the formats themselves.
TEST(ConvertMain, EachOutputsExtensionChoosesItsWriterAndTheOptionsReachIt) {
    ScratchDir dir;
    const std::vector<std::string> picture = {"#.........", "...#.....#"};
    write_picture("IN.GRO", picture);
    const Image image = image_of_picture(picture);
    auto bytes_of = [](const std::function<bool(FILE*)>& write) { return written_bytes(write); };
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string expected;
    };
    // Extensions match in either case. The name in the C and XBM outputs comes from the file name,
    // made into a valid identifier: "my-logo" becomes my_logo, and "2x", which starts with a
    // digit, becomes _2x.
    const std::vector<Case> cases = {
        {{}, "OUT.HP", bytes_of([&](FILE* f) { return write_hp_object(f, image, CalculatorModel::Hp48); })},
        {{"--hp49"}, "out.hp", bytes_of([&](FILE* f) { return write_hp_object(f, image, CalculatorModel::Hp49); })},
        {{}, "SHOW.PRG", bytes_of([&](FILE* f) { return write_grob_program(f, image); })},
        {{}, "my-logo.xbm", bytes_of([&](FILE* f) { return write_xbm(f, image, "my_logo"); })},
        {{}, "OUT.PBM", bytes_of([&](FILE* f) { return write_pbm(f, image); })},
        {{}, "sprite.h", bytes_of([&](FILE* f) { return write_c_array(f, image, "sprite", CArrayLayout::RowsMsbFirst); })},
        {{"--layout", "lsb"}, "sprite.C", bytes_of([&](FILE* f) { return write_c_array(f, image, "sprite", CArrayLayout::RowsLsbFirst); })},
        {{"--layout", "pages"}, "2x.h", bytes_of([&](FILE* f) { return write_c_array(f, image, "_2x", CArrayLayout::Pages); })},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"IN.GRO", c.out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ConvertOutcome r = convert(args);
        EXPECT_EQ(r.code, 0) << c.out << ": " << r.err;
        // Compared inside the loop, directly after the run that wrote it, so a later case cannot
        // replace the file first.
        EXPECT_EQ(read_file_bytes(c.out), c.expected) << c.out;
    }
    // The binary object reads back, under the name it was written with.
    EXPECT_EQ(convert({"out.hp", "BACK.GRO"}).code, 0);
    // IN.GRO came from the same text writer, so equal bytes mean the trip through the binary
    // object lost nothing.
    EXPECT_EQ(read_file_bytes("BACK.GRO"), read_file_bytes("IN.GRO"));
}

TEST(ConvertMain, BadArgumentsAreUsageErrorsAndFilesThatFailEndWithOneLine) {
    ScratchDir dir;
    write_picture("IN.GRO", {"#."});
    write_file_bytes("BAD.PNG", "not a png");
    // One pixel over the limit for a side, though far below the limit on pixels.
    write_grey_png("WIDE.PNG", 4097, 10, 0);
    // The opposite case: both sides are within 4,096, but 4,410,000 pixels are too many.
    write_grey_png("MANY.PNG", 2100, 2100, 0);
    write_grey_png("SMALL.PNG", 100, 100, 0);
    // A PNG's signature and header chunk take 33 bytes, so 60 keep the size readable and cut the
    // file off after it.
    write_file_bytes("BROKEN.PNG", read_file_bytes("SMALL.PNG").substr(0, 60));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Code 2 is for arguments that make no sense, code 1 for files that fail. The message is
    // searched for within the error text, so it may be just a part of it. The last case shows that
    // the limits apply to the fitted size: 2100 x 2100 in a box of 2100 x 2050 becomes 2050 x
    // 2050, still 4,202,500 pixels.
    const std::vector<Case> cases = {
        {{}, 2, "an input and an output"},
        {{"IN.GRO"}, 2, "an input and an output"},
        {{"IN.GRO", "OUT.txt"}, 2, "must end in .GRO, .HP, .PNG, .PRG, .XBM, .PBM, .H or .C"},
        {{"IN.GRO", "OUT"}, 2, "must end in .GRO, .HP, .PNG, .PRG, .XBM, .PBM, .H or .C"},
        {{"IN.GRO", "OUT.GRO", "--scale", "2"}, 2, "--scale is for a .PNG output"},
        {{"IN.GRO", "OUT.PNG", "--scale", "0"}, 2, "--scale needs"},
        {{"IN.GRO", "OUT.GRO", "--hp49"}, 2, "--hp49 is for a .HP output"},
        {{"IN.GRO", "OUT.PNG", "--layout", "lsb"}, 2, "--layout is for a .H or .C output"},
        {{"IN.GRO", "OUT.H", "--layout", "LSB"}, 2, "--layout needs msb, lsb or pages"},
        {{"IN.GRO", "OUT.H", "--layout"}, 2, "--layout needs msb, lsb or pages"},
        {{"IN.GRO", "OUT.PNG", "--scale"}, 2, "--scale needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "101"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "half"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "nan"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "inf"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "0x10"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "1e1"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", " 50"}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--threshold", "."}, 2, "--threshold needs"},
        {{"IN.GRO", "OUT.PNG", "--fit", "131"}, 2, "--fit needs"},
        {{"IN.GRO", "OUT.PNG", "--fit", "0x64"}, 2, "--fit needs"},
        {{"IN.GRO", "OUT.PNG", "--fit", "131x64x2"}, 2, "--fit needs"},
        {{"IN.GRO", "OUT.PNG", "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"IN.GRO", "OUT.PNG", "MORE.PNG"}, 2, "one input and one output only"},
        {{"NONE.GRO", "OUT.GRO"}, 1, "veldor: NONE.GRO: no such file\n"},
        {{"BAD.PNG", "OUT.GRO"}, 1, "veldor: BAD.PNG: cannot be read as an image\n"},
        {{"IN.GRO", "no/such/folder/OUT.GRO"}, 1, "veldor: no/such/folder/OUT.GRO: cannot be written\n"},
        {{"BROKEN.PNG", "OUT.GRO"}, 1, "veldor: BROKEN.PNG: cannot be read as an image\n"},
        {{"WIDE.PNG", "OUT.GRO"}, 1, "4097 x 10, over an image's limits (4,096 pixels a side and 4,194,304 pixels in all)"},
        {{"MANY.PNG", "OUT.GRO"}, 1, "2100 x 2100, over an image's limits"},
        {{"MANY.PNG", "OUT.GRO", "--fit", "2100x2050"}, 1, "2050 x 2050, over an image's limits"},
    };
    for (const Case& c : cases) {
        ConvertOutcome r = convert(c.args);
        // The first case has no arguments, and back() on an empty vector is undefined.
        std::string what = c.args.empty() ? "(nothing)" : c.args.back();
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << ": " << r.err;
        EXPECT_EQ(r.out, "");
        // A failing file gets exactly one line, while a usage error is followed by the usage text.
        long lines = std::count(r.err.begin(), r.err.end(), '\n');
        if (c.code == 1) {
            EXPECT_EQ(lines, 1) << r.err;
        } else {
            // The newline in front makes sure the usage text starts on a line of its own, after
            // the message.
            std::string usage = "\n";
            usage += usage_text(UsageOf::Convert);
            EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(read_file_bytes("OUT.GRO"), "") << "nothing was written";
    // The same file was refused above for its size; fitted, it ends up 131 pixels wide.
    EXPECT_EQ(convert({"WIDE.PNG", "OUT.GRO", "--fit", "131x64"}).code, 0) << "--fit makes it fit";
}

TEST(ConvertMain, RunsFromTheProgramsCommandLineWithoutAWindowAndHelpListsItsOptions) {
    fresh_machine(false);
    ScratchDir dir;
    write_picture("IN.GRO", {"#."});
    // Goes through the program's own entry with an empty script, so there are no keys to drive an
    // editor and the conversion has to end by itself.
    EXPECT_EQ(run_program(Script{}, {"--convert", "IN.GRO", "OUT.PNG", "--scale", "2"}), 0);
    EXPECT_FALSE(script_window_opened());
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("OUT.PNG", facts));
    // Two pixels at scale 2; had the option been lost on the way, the width would be 2.
    EXPECT_EQ(facts.width, 4);
    std::string help;
    EXPECT_EQ(run_program(Script{}, {"--help"}, &help), 0);
    for (const char* option : {"--convert IN OUT", "--threshold P", "--dither", "--fit WxH", "--invert", "--scale N"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Here --fit comes without --convert before it, so the program's own argument parser has to
    // refuse it, not the converter.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(Script{}, {"--fit", "131x64", "IN.GRO", "OUT.GRO"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("this option goes after --convert IN OUT: '--fit'"),
              std::string::npos);
}

// The command line reads and writes the names it is given, letter case and all: a name that
// differs only in case from an existing file is another file, never that one.
TEST(CommandLineNames, AreTakenExactlySoAFileDifferingInCaseIsAnotherFile) {
    fresh_machine(false);
    ScratchDir dir;
    // These names and the ones used below differ only in case, so the test needs a file system
    // that tells them apart.
    write_picture("small.gro", {"#."});
    write_file_bytes("keep.GRO", "precious");
    write_file_bytes("a.png", "another picture");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string written_or_error;  // the file the command makes, or its one line
    };
    // The first three cases write beside an existing file whose name differs in case; the last
    // three ask for small.gro in the wrong case and must not find it.
    const std::vector<Case> cases = {
        {{"--convert", "small.gro", "KEEP.gro"}, 0, "KEEP.gro"},
        {{"--convert", "small.gro", "A.PNG"}, 0, "A.PNG"},
        {{"--thumbnail", "small.gro", "A.png", "--size", "4"}, 0, "A.png"},
        {{"--convert", "SMALL.GRO", "OUT.GRO"}, 1, "veldor: SMALL.GRO: no such file\n"},
        {{"--thumbnail", "Small.gro", "OUT.PNG"}, 1, "veldor: Small.gro: no such file\n"},
        {{"--send", "SMALL.GRO", "--line", "/dev/null"}, 1, "veldor: SMALL.GRO: no such file\n"},
    };
    for (const Case& c : cases) {
        // Reads three arguments without checking, so a new case needs at least that many.
        std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_program(Script{}, c.args), c.code) << what;
        std::string err = testing::internal::GetCapturedStderr();
        if (c.code == 0) {
            EXPECT_EQ(err, "") << what;
            Image image;
            ImageFacts facts;
            // The exact match matters here: a lookup that ignored case could open a.png or
            // keep.GRO in place of the file just written.
            EXPECT_EQ(read_image_file(c.written_or_error.c_str(), image, facts, {}, NameMatch::Exact), 0) << what;
            // The source is 2 pixels wide; a conversion keeps that, and the thumbnail enlarges it
            // to its --size of 4.
            EXPECT_EQ(image.width(), c.args[0] == "--thumbnail" ? 4 : 2) << what;
        } else {
            // The whole of the error output is compared, so an extra line would fail too.
            EXPECT_EQ(err, c.written_or_error) << what;
        }
    }
    // The neighbours hold text that is no image, so any write that reached them would show.
    EXPECT_EQ(read_file_bytes("keep.GRO"), "precious");
    EXPECT_EQ(read_file_bytes("a.png"), "another picture");
    EXPECT_EQ(read_file_bytes("OUT.GRO"), "");
    EXPECT_EQ(read_file_bytes("OUT.PNG"), "");
}
