// Grey images through the converter and the command line: stacked GROBs to 8-bit grey PNGs
// and back, pictures quantised by error diffusion, and the refusals. The GROBs are written
// and read here from the rule itself: the planes stacked top to bottom, the most significant
// first, a pixel's level its bits read down the planes; a row's pixels four to a hex digit,
// the leftmost in the digit's lowest bit, each row a whole number of bytes.
#include <gtest/gtest.h>

#include <png.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/grey_reader.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {

using Levels = std::vector<std::vector<int>>;  // rows of levels

int planes_of(int levels) { return levels == 8 ? 3 : levels == 4 ? 2 : 1; }

// A text GROB of the levels stacked in planes.
std::string stacked_grob(const Levels& levels, int planes) {
    // The first row gives the width for all, so the levels must hold at least one row and no row
    // may be shorter than it.
    const int width = static_cast<int>(levels[0].size()), height = static_cast<int>(levels.size());
    // Two digits for each started byte: a width of 7 gives 14 / 8 = 1 byte and 2 digits, a width
    // of 11 gives 18 / 8 = 2 bytes and 4 digits.
    const int digits = (width + 7) / 8 * 2;
    std::string text = "GROB " + std::to_string(width) + " " + std::to_string(height * planes) + " ";
    for (int plane = 0; plane < planes; ++plane) {
        const int bit = planes - 1 - plane;
        for (const std::vector<int>& row : levels) {
            for (int d = 0; d < digits; ++d) {
                int nibble = 0;
                for (int i = 0; i < 4; ++i) {
                    const int x = 4 * d + i;
                    // The width is tested before the row is read, so the padding digits never
                    // reach past its end and stay clear. Four pixels set, clear, clear, set make 1
                    // + 8 = 9.
                    if (x < width && (row[x] >> bit) & 1) nibble |= 1 << i;
                }
                text += "0123456789ABCDEF"[nibble];
            }
        }
    }
    return text;
}

// The levels of a text GROB (any header before "GROB") read as planes stacked.
Levels levels_of_grob(const std::string& text, int planes) {
    // Text without a GROB makes find give npos and substr throw, so a missing output fails the
    // test here instead of being read as an empty image.
    std::istringstream in(text.substr(text.find("GROB")));
    std::string word, hex;
    int width = 0, stacked_height = 0;
    in >> word >> width >> stacked_height >> hex;
    const int height = stacked_height / planes, digits = (width + 7) / 8 * 2;
    EXPECT_EQ(static_cast<int>(hex.size()), digits * stacked_height);
    Levels levels(height, std::vector<int>(width, 0));
    for (int plane = 0; plane < planes; ++plane) {
        for (int y = 0; y < height; ++y) {
            // Row y of a plane is row plane * height + y of the stack. With 4 pixels a row (2
            // digits) and 2 rows a plane, row 0 of plane 1 starts at digit (2 + 0) * 2 = 4.
            const std::string row = hex.substr(static_cast<size_t>(plane * height + y) * digits, digits);
            for (int x = 0; x < width; ++x) {
                const int nibble = std::stoi(row.substr(x / 4, 1), nullptr, 16);
                // Each plane pushes the earlier bits one place up, so the plane read first ends as
                // the most significant: bits 1, 1, 0 go through 1 and 3 to 6.
                levels[y][x] = levels[y][x] << 1 | ((nibble >> (x % 4)) & 1);
            }
        }
    }
    return levels;
}

// The shades of the levels, 0 white to the highest black, evenly spaced and rounded.
const std::map<int, std::vector<int>> SHADES = {
    {2, {255, 0}}, {4, {255, 170, 85, 0}}, {8, {255, 219, 182, 146, 109, 73, 36, 0}}};

// The first row sets the width, so the rows must be equally long. A failed write records a fatal
// failure but returns only from this helper; the calling test goes on.
void write_grey_picture(const std::string& name, const std::vector<std::vector<int>>& shades) {
    PngFixture png;
    png.width = static_cast<int>(shades[0].size());
    png.height = static_cast<int>(shades.size());
    png.colour_type = PNG_COLOR_TYPE_GRAY;
    for (const std::vector<int>& row : shades)
        for (int shade : row) png.samples.push_back(static_cast<uint16_t>(shade));
    ASSERT_TRUE(write_png_fixture(name, png));
}

}  // namespace

TEST(GreyConvert, AStackedGrobBecomesAGreyPngOfItsLevelsAndComesBackTheSame) {
    for (int levels : {4, 8}) {
        ScratchDir dir;
        // Every level once along the first row, and backwards along the second.
        Levels painted(2, std::vector<int>(levels + 3, 0));
        // For 4 levels the rows are 0 1 2 3 0 0 0 and 0 0 0 3 2 1 0. The shift of three keeps the
        // rows different, and the widths of 7 and 11 leave padding bits at the end of each row.
        for (int x = 0; x < levels; ++x) {
            painted[0][x] = x;
            painted[1][x + 3] = levels - 1 - x;
        }
        write_file_bytes("IN.GRO", stacked_grob(painted, planes_of(levels)));
        const std::string n = std::to_string(levels);
        ConvertOutcome r = convert({"IN.GRO", "OUT.PNG", "--grey", n});
        ASSERT_EQ(r.code, 0) << r.err;
        PngFacts png;
        ASSERT_TRUE(read_png_facts("OUT.PNG", png));
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_GRAY);
        ASSERT_EQ(png.width, levels + 3);
        ASSERT_EQ(png.height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < png.width; ++x)
                EXPECT_EQ(png.rows[y][x], SHADES.at(levels)[painted[y][x]]) << levels << " levels, " << x << "," << y;

        ASSERT_EQ(convert({"OUT.PNG", "BACK.GRO", "--grey", n}).code, 0);
        // The levels are compared here, not the bytes, because IN.GRO was written by the helper;
        // below, two GROBs from the converter must match byte for byte.
        EXPECT_EQ(levels_of_grob(read_file_bytes("BACK.GRO"), planes_of(levels)), painted) << levels;
        ASSERT_EQ(convert({"BACK.GRO", "AGAIN.PNG", "--grey", n}).code, 0);
        ASSERT_EQ(convert({"AGAIN.PNG", "AGAIN.GRO", "--grey", n}).code, 0);
        EXPECT_EQ(read_file_bytes("AGAIN.GRO"), read_file_bytes("BACK.GRO")) << levels;

        ASSERT_EQ(convert({"IN.GRO", "BIG.PNG", "--grey", n, "--scale", "3"}).code, 0);
        ASSERT_TRUE(read_png_facts("BIG.PNG", png));
        EXPECT_EQ(png.width, 3 * (levels + 3));
        // Pixel (3,1) covers columns 9 to 11 and rows 3 to 5 at scale 3, so this is the last
        // corner of its block, where an offset by one would show.
        EXPECT_EQ(png.rows[5][3 * 3 + 2], SHADES.at(levels)[painted[1][3]]);
    }
}

TEST(GreyConvert, AFlatGreyBecomesTheTwoNearestLevelsInProportionAndAnExactShadeStaysItsLevel) {
    struct Case {
        int levels;
        int shade;
        int darker, lighter;   // the levels about the shade
        // For shade 128 in 4 levels the neighbours are 170 and 85, so (170 - 128) / 85 = 42 / 85
        // of the pixels, about 0.49, must be the darker level 2.
        double darker_share;   // (lighter's shade - shade) / (lighter's shade - darker's)
    };
    for (const Case& c : {Case{4, 128, 2, 1, 42.0 / 85}, Case{8, 128, 4, 3, 18.0 / 37}, Case{2, 64, 1, 0, 191.0 / 255}}) {
        ScratchDir dir;
        write_grey_picture("FLAT.PNG", std::vector<std::vector<int>>(64, std::vector<int>(64, c.shade)));
        ConvertOutcome r = convert({"FLAT.PNG", "FLAT.GRO", "--grey", std::to_string(c.levels)});
        ASSERT_EQ(r.code, 0) << r.err;
        const Levels got = levels_of_grob(read_file_bytes("FLAT.GRO"), planes_of(c.levels));
        ASSERT_EQ(got.size(), 64u);
        int darker = 0, others = 0;
        for (const std::vector<int>& row : got)
            for (int level : row) {
                darker += level == c.darker;
                others += level != c.darker && level != c.lighter;
            }
        EXPECT_EQ(others, 0) << c.levels;
        EXPECT_NEAR(darker / 4096.0, c.darker_share, 0.02) << c.levels;
    }
    ScratchDir dir;
    // Shades that are exactly a level's own leave no error to spread, so each column keeps its
    // level; inverted, level n becomes 7 - n.
    std::vector<std::vector<int>> exact(3, SHADES.at(8));
    write_grey_picture("EXACT.PNG", exact);
    ASSERT_EQ(convert({"EXACT.PNG", "EXACT.GRO", "--grey", "8"}).code, 0);
    EXPECT_EQ(levels_of_grob(read_file_bytes("EXACT.GRO"), 3), Levels(3, {0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(convert({"EXACT.PNG", "INVERTED.GRO", "--grey", "8", "--invert"}).code, 0);
    EXPECT_EQ(levels_of_grob(read_file_bytes("INVERTED.GRO"), 3), Levels(3, {7, 6, 5, 4, 3, 2, 1, 0}));

    // A larger picture is reduced first, then quantised into planes of the reduced size.
    write_grey_picture("WIDE.PNG", std::vector<std::vector<int>>(50, std::vector<int>(100, 0)));
    // 100 x 50 fits 10 x 10 at a tenth, as 10 x 5, and black is level 3, set in both planes, so
    // the GROB itself is 10 x 10.
    ASSERT_EQ(convert({"WIDE.PNG", "SMALL.GRO", "--grey", "4", "--fit", "10x10"}).code, 0);
    EXPECT_EQ(levels_of_grob(read_file_bytes("SMALL.GRO"), 2), Levels(5, std::vector<int>(10, 3)));
}

TEST(GreyConvert, BadLevelsUnevenPlanesAndOneBitChoicesAreRefusedWithOneClearLine) {
    ScratchDir dir;
    // A well-formed GROB, 2 digits for each of 5 rows, so that only its height can be refused: 5
    // divides by neither 2 nor 3.
    write_file_bytes("ODD.GRO", "GROB 8 5 0000000000");
    write_grey_picture("P.PNG", {{0, 255}});
    write_file_bytes("LIST.GRO", "{ GROB 8 2 0000 GROB 8 2 FFFF }");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{"P.PNG", "O.GRO", "--grey", "3"}, 2, "veldor: --grey needs 2, 4 or 8 levels, not '3'\n"},
             {{"P.PNG", "O.GRO", "--grey", "04"}, 2, "--grey needs 2, 4 or 8 levels, not '04'"},
             {{"P.PNG", "O.GRO", "--grey"}, 2, "--grey needs 2, 4 or 8 levels"},
             {{"ODD.GRO", "O.PNG", "--grey", "4"}, 1, "veldor: ODD.GRO: its height of 5 is not a multiple of 2 planes\n"},
             {{"ODD.GRO", "O.PNG", "--grey", "8"}, 1, "its height of 5 is not a multiple of 3 planes"},
             {{"ODD.GRO", "O.PNG", "--grey", "2", "--fit", "4x4"}, 2, "a GROB's planes are taken as they are"},
             {{"P.PNG", "O.GRO", "--grey", "4", "--frames", "2"}, 2, "--grey and --frames are one or the other"},
             {{"P.PNG", "O.GRO", "--grey", "4", "--threshold", "40"}, 2, "--threshold is for one bit"},
             {{"P.PNG", "O.GRO", "--grey", "4", "--dither", "atkinson"}, 2, "--dither takes no other method"},
             {{"NONE.PNG", "O.GRO", "--grey", "4"}, 1, "veldor: NONE.PNG: no such file\n"},
             {{"LIST.GRO", "O.PNG", "--grey", "2"}, 1, "a list of GROBs; --grey takes one GROB or one picture"},
         }) {
        ConvertOutcome r = convert(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Both names are looked at after each case, so an output left by an earlier case would
        // show too.
        EXPECT_TRUE(read_file_bytes("O.GRO").empty() && read_file_bytes("O.PNG").empty()) << "nothing written";
    }
    // This one succeeds and writes O.GRO, so it has to come after the loop that wants no such
    // file.
    EXPECT_EQ(convert({"P.PNG", "O.GRO", "--grey", "4", "--dither", "floyd"}).code, 0) << "the method it uses anyway";
    std::string why;
    Image stacked;
    EXPECT_FALSE(read_grey_file("ODD.GRO", 4, stacked, why));
    // The reason comes without the program and file names that the command line puts before it.
    EXPECT_EQ(why, "its height of 5 is not a multiple of 2 planes");
    EXPECT_TRUE(stacked.empty());
}

TEST(GreyConvert, TheEditorsFunctionGivesTheStackedImageOfAGrobOrAPicture) {
    ScratchDir dir;
    const Levels painted = {{0, 1, 2, 3}, {3, 2, 1, 0}};
    write_file_bytes("G.GRO", stacked_grob(painted, 2));
    // The shades are those of the levels in G.GRO, 255 for 0 down to 0 for 3, so one table of
    // levels serves both files.
    write_grey_picture("G.PNG", {{255, 170, 85, 0}, {0, 85, 170, 255}});
    for (const char* name : {"G.GRO", "G.PNG"}) {
        Image stacked;
        std::string why;
        ASSERT_TRUE(read_grey_file(name, 4, stacked, why)) << name << ": " << why;
        ASSERT_EQ(stacked.width(), 4);
        ASSERT_EQ(stacked.height(), 4);
        // The top plane, rows 0 and 1, counts 2 and the lower, rows 2 and 3, counts 1: level 2 is
        // set at y and clear at y + 2.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(stacked.get(x, y) * 2 + stacked.get(x, y + 2), painted[y][x]) << name << " " << x << "," << y;
        const std::string bytes = read_file_bytes(name);
        Image from_bytes;
        ASSERT_TRUE(read_grey_bytes(bytes.data(), bytes.size(), 4, from_bytes, why)) << why;
        EXPECT_TRUE(from_bytes == stacked) << name;
    }
}

TEST(GreyCommandLine, GreyNBeforeTheImagesIsTheirLevelsAndABadOrLonelyOneIsAUsageError) {
    struct Case {
        std::vector<std::string> args;
        int code;
        int levels;
        std::vector<std::string> names;
    };
    // After -- the word --grey is an image's name, and the levels stay 0 as no option was given.
    // The 0 and the empty list in the refused cases are not compared.
    for (const Case& c : std::vector<Case>{{{"--grey", "4", "A.GRO"}, START_EDITOR, 4, {"A.GRO"}},
                                           {{"A.GRO", "--grey", "8", "B.PNG"}, START_EDITOR, 8, {"A.GRO", "B.PNG"}},
                                           {{"--", "--grey"}, START_EDITOR, 0, {"--grey"}},
                                           {{"--grey", "6", "A.GRO"}, 2, 0, {}},
                                           {{"--grey", "A.GRO"}, 2, 0, {}},
                                           {{"--grey", "4"}, 2, 0, {}},
                                           {{"--grey", "4", "--grey", "4", "A.GRO"}, 2, 0, {}}}) {
        std::vector<std::string> args = {"veldor"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must be complete by now and stay
        // unchanged through the call.
        for (std::string& a : args) argv.push_back(a.data());
        EditorStart start;
        testing::internal::CaptureStderr();
        const int code = run_command_line(static_cast<int>(argv.size()), argv.data(), start);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.args[1];
        if (code != START_EDITOR) {
            EXPECT_NE(err.find("--grey"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(start.grey_levels, c.levels);
        EXPECT_EQ(std::vector<std::string>(start.image_names.begin(), start.image_names.end()), c.names);
    }
}
