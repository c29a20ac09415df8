// Pictures through the format table: every picture format read by the one reader to the
// image its PNG gives, converted with the converter's methods, fit and fill, brightness and
// contrast, and a broken file of each refused in one line of its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/convert_command.h"
#include "cli/usage.h"
#include "grobfile/image_files.h"
#include "tests/picture_fixtures.h"
#include "tests/test_support.h"

namespace {

std::vector<std::string> picture_in(const std::string& name, ImageFacts& facts, int16_t& result) {
    Image image;
    result = read_image_file(name.c_str(), image, facts);
    return picture_of(image);
}

struct Format {
    const char* name;  // the file made, its extension telling convert the format
    ImageKind kind;
    const char* options;
    bool exact = true;  // its grey is the PNG's (not a lossy JPEG, not a one-bit PBM)
};

// Every picture format, in a file of its usual extension; a JPEG also under a PNG's name.
const std::vector<Format> FORMATS = {
    {"P.JPG", ImageKind::Jpeg, "-quality 95", false},
    {"P.GIF", ImageKind::Gif, ""},
    {"P.BMP", ImageKind::Bmp, ""},
    {"P.WEBP", ImageKind::Webp, "-define webp:lossless=true"},
    {"P.TIF", ImageKind::Tiff, "-compress LZW"},
    {"P.PBM", ImageKind::Netpbm, "-threshold 50%", false},
    {"P.PGM", ImageKind::Netpbm, ""},
    {"P.PPM", ImageKind::Netpbm, "-compress None"},
    {"P.PAM", ImageKind::Netpbm, ""},
    {"JPEG.PNG", ImageKind::Jpeg, "-quality 95", false},
};

// A picture of black blocks on white and a mid grey no format moves across half.
const char* const BLOCKS =
    "-size 40x20 xc:white -fill black -draw 'rectangle 2,2 17,9' -draw 'rectangle 24,10 37,17' -fill '#404040' "
    "-draw 'rectangle 20,0 23,19'";

void make_formats(const ScratchDir& dir) {
    ASSERT_TRUE(run_convert(std::string(BLOCKS) + " PNG:" + dir.file("P.PNG")));
    for (const Format& f : FORMATS) {
        std::string typed = std::string(f.name) == "JPEG.PNG" ? "JPEG:" : "";
        ASSERT_TRUE(run_convert(dir.file("P.PNG") + " " + f.options + " " + typed + dir.file(f.name))) << f.name;
    }
}

}  // namespace

TEST(PictureFiles, EveryFormatIsToldByItsBytesAndReadAsItsPngIs) {
    ScratchDir dir;
    make_formats(dir);
    ImageFacts png_facts;
    int16_t result;
    std::vector<std::string> png = picture_in("P.PNG", png_facts, result);
    ASSERT_EQ(result, 0);
    for (const Format& f : FORMATS) {
        ImageFacts facts;
        EXPECT_EQ(picture_in(f.name, facts, result), png) << f.name;
        EXPECT_EQ(result, 0) << f.name << ": " << facts.reason;
        EXPECT_EQ(facts.kind, f.kind) << f.name;
        ImageFacts alone;
        EXPECT_EQ(read_image_file_facts(f.name, alone), 0) << f.name;
        EXPECT_EQ(alone.width, 40) << f.name;
        EXPECT_EQ(alone.height, 20) << f.name;
    }
}

TEST(PictureFiles, TheConverterTakesEveryFormatAndABrokenOneEndsWithItsOwnReason) {
    ScratchDir dir;
    make_formats(dir);
    ASSERT_EQ(convert({"P.PNG", "FROM_PNG.GRO", "--fit", "131x64", "--dither"}).code, 0);
    const std::string from_png = read_file_bytes("FROM_PNG.GRO");
    const std::pair<const char*, const char*> prefixes[] = {{"P.JPG", "JPEG: "}, {"P.GIF", "GIF: "}, {"P.BMP", "BMP: "},
                                                            {"P.WEBP", "WebP: "}, {"P.TIF", "TIFF: "}, {"P.PPM", "netpbm: "}};
    for (const Format& f : FORMATS) {
        if (!f.exact) continue;  // a dither shows the grey, which only the lossless formats keep
        ConvertOutcome r = convert({f.name, "OUT.GRO", "--fit", "131x64", "--dither"});
        EXPECT_EQ(r.code, 0) << f.name << ": " << r.err;
        EXPECT_EQ(read_file_bytes("OUT.GRO"), from_png) << f.name;
    }
    for (const auto& [name, prefix] : prefixes) {
        std::string whole = read_file_bytes(name);
        write_file_bytes(std::string("CUT_") + name, whole.substr(0, whole.size() / 2));
        ConvertOutcome r = convert({std::string("CUT_") + name, "OUT.GRO"});
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_EQ(r.err.rfind(std::string("veldor: CUT_") + name + ": " + prefix, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(ConvertMain, MethodsFillBrightnessAndContrastAreChosenOnTheCommandLine) {
    ScratchDir dir;
    ASSERT_TRUE(run_convert("-size 16x64 gradient:black-white -rotate 90 PNG:RAMP.PNG"));
    ASSERT_TRUE(run_convert("-size 60x20 xc:white -fill black -draw 'rectangle 20,0 39,19' PNG:MIDDLE.PNG"));
    auto made = [](std::vector<std::string> args) {
        args.insert(args.begin(), {"RAMP.PNG", "OUT.GRO"});
        ConvertOutcome r = convert(args);
        EXPECT_EQ(r.code, 0) << r.err;
        ImageFacts facts;
        int16_t result;
        return picture_in("OUT.GRO", facts, result);
    };
    // Plain --dither is Floyd-Steinberg, and a method's name is taken only after it.
    EXPECT_EQ(made({"--dither"}), made({"--dither", "floyd"}));
    EXPECT_EQ(convert({"--dither", "RAMP.PNG", "FIRST.GRO"}).code, 0);
    EXPECT_EQ(read_file_bytes("FIRST.GRO"), read_file_bytes("OUT.GRO"));
    std::vector<std::vector<std::string>> methods = {made({}), made({"--dither"}), made({"--dither", "atkinson"}),
                                                     made({"--dither", "bayer4"}), made({"--dither", "bayer8"})};
    for (size_t i = 0; i < methods.size(); ++i)
        for (size_t j = i + 1; j < methods.size(); ++j) EXPECT_NE(methods[i], methods[j]) << i << " and " << j;
    // Brightness and contrast at their ends.
    auto all = [](const std::vector<std::string>& rows, char c) {
        return std::all_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find_first_not_of(c) == std::string::npos; });
    };
    EXPECT_TRUE(all(made({"--brightness", "100"}), '.'));
    EXPECT_TRUE(all(made({"--brightness", "0", "--dither", "atkinson"}), '#'));
    EXPECT_TRUE(all(made({"--contrast", "0"}), '.')) << "middle grey is not darker than half";
    std::vector<std::string> checker = made({"--contrast", "0", "--dither", "bayer8"});
    EXPECT_EQ(checker[0].substr(0, 4), ".#.#");
    EXPECT_EQ(checker[1].substr(0, 4), "#.#.");
    // Fill cuts the black middle square out of the wide picture; fit keeps it whole.
    ASSERT_EQ(convert({"MIDDLE.PNG", "FILL.GRO", "--fill", "10x10"}).code, 0);
    ASSERT_EQ(convert({"MIDDLE.PNG", "FIT.GRO", "--fit", "10x10"}).code, 0);
    ImageFacts facts;
    int16_t result;
    EXPECT_EQ(picture_in("FILL.GRO", facts, result), std::vector<std::string>(10, "##########"));
    EXPECT_EQ(picture_in("FIT.GRO", facts, result), std::vector<std::string>(3, "...####..."));
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } errors[] = {
        {{"--fit", "10x10", "--fill", "10x10"}, "--fit and --fill are one or the other"},
        {{"--fill", "10"}, "--fill needs a box"},
        {{"--brightness", "101"}, "--brightness needs a percentage from 0 to 100"},
        {{"--contrast", "1001"}, "--contrast needs a percentage from 0 to 1000"},
        {{"--contrast", "-5"}, "--contrast needs"},
        {{"--dither", "bayer16"}, "one input and one output only"},
    };
    for (const Case& c : errors) {
        std::vector<std::string> args = {"RAMP.PNG", "OUT.GRO"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ConvertOutcome r = convert(args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(usage_text(UsageOf::Convert)), std::string::npos) << r.err;
    }
}
