// The picture decoders: each format read to the same grey as the same picture in a PNG,
// a JPEG shown as its EXIF orientation says, a GIF's frames as they show, and a broken
// file of each format refused with one line.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/bmp_file.h"
#include "formats/gif_file.h"
#include "formats/jpeg_file.h"
#include "formats/netpbm_file.h"
#include "formats/tiff_file.h"
#include "formats/webp_file.h"
#include "tests/picture_fixtures.h"
#include "tests/test_support.h"

namespace {

// The bytes of a literal, its zeros included.
template <size_t N>
std::string bytes_of(const char (&text)[N]) {
    // The array type carries the literal's length, which a plain pointer would lose at the first
    // zero. N counts the closing zero too, so that one is left off.
    return std::string(text, N - 1);
}

// Sources made once per test: few colours (every format holds them exactly), many colours
// (the formats of full colour), and few colours with transparent parts.
const char* const FEW_COLOURS =
    "-size 20x8 xc:white +antialias -fill '#c04020' -draw 'rectangle 2,1 9,6' -fill '#30a0f0' -draw 'circle 14,4 17,4' "
    "-fill '#808080' -draw 'point 0,0'";
// The fixed seed makes plasma draw the same picture on every run, and a depth of 8 keeps the
// samples within what the 8-bit formats can hold.
const char* const MANY_COLOURS = "-seed 7 -size 48x16 plasma: -alpha off -depth 8";
const char* const SEE_THROUGH =
    "-size 20x8 xc:none +antialias -fill '#c04020' -draw 'rectangle 2,1 9,6' -fill '#30a0f0' -draw 'circle 14,4 17,4'";

// One variant of a format and how to make it. The output, such as GIF:out, has to be the last word
// of its string, since the test cuts the options off at the last space.
struct Lossless {
    const char* what;
    const char* source;
    PictureDecoder decoder;
    const char* output;  // convert's options and the output, after the source
};

}  // namespace

TEST(PictureDecoders, EveryLosslessFormatGivesThePngsGrey) {
    ScratchDir dir;
    // The grey must match sample for sample, so each source goes only to formats that hold it
    // without loss: the palette and GIF cases take pictures of few colours, not the plasma.
    const std::vector<Lossless> cases = {
        {"BMP 24 bits", FEW_COLOURS, read_bmp_bytes, "-type TrueColor BMP3:out"},
        {"BMP 4-bit palette", FEW_COLOURS, read_bmp_bytes, "-type Palette BMP3:out"},
        {"BMP 8-bit runs", FEW_COLOURS, read_bmp_bytes, "-type Palette -compress RLE BMP3:out"},
        {"BMP OS/2 core header", FEW_COLOURS, read_bmp_bytes, "-type Palette BMP2:out"},
        {"BMP 32-bit bit fields with alpha", SEE_THROUGH, read_bmp_bytes, "-type TrueColorAlpha BMP:out"},
        {"BMP 24 bits, many colours", MANY_COLOURS, read_bmp_bytes, "BMP3:out"},
        {"GIF", FEW_COLOURS, read_gif_bytes, "GIF:out"},
        {"GIF interlaced, transparent", SEE_THROUGH, read_gif_bytes, "-interlace GIF GIF:out"},
        {"TIFF plain colour", MANY_COLOURS, read_tiff_bytes, "-compress None TIFF:out"},
        {"TIFF LZW palette", FEW_COLOURS, read_tiff_bytes, "-compress LZW -type Palette TIFF:out"},
        {"TIFF Deflate grey", MANY_COLOURS, read_tiff_bytes, "-compress Zip -colorspace Gray TIFF:out"},
        {"TIFF with alpha", SEE_THROUGH, read_tiff_bytes, "-type TrueColorAlpha TIFF:out"},
        {"TIFF tiled", MANY_COLOURS, read_tiff_bytes, "-define tiff:tile-geometry=16x16 TIFF:out"},
        {"WebP lossless", MANY_COLOURS, read_webp_bytes, "-define webp:lossless=true WEBP:out"},
        {"WebP lossless with alpha", SEE_THROUGH, read_webp_bytes, "-define webp:lossless=true -define webp:exact=true WEBP:out"},
        {"PBM plain", FEW_COLOURS, read_netpbm_bytes, "-threshold 50% -compress None PBM:out"},
        {"PBM raw", FEW_COLOURS, read_netpbm_bytes, "-threshold 50% PBM:out"},
        {"PGM plain", MANY_COLOURS, read_netpbm_bytes, "-colorspace Gray -compress None PGM:out"},
        {"PGM raw 16 bits", MANY_COLOURS, read_netpbm_bytes, "-colorspace Gray -depth 16 PGM:out"},
        {"PPM plain", MANY_COLOURS, read_netpbm_bytes, "-compress None PPM:out"},
        {"PPM raw", MANY_COLOURS, read_netpbm_bytes, "PPM:out"},
        {"PAM RGB", MANY_COLOURS, read_netpbm_bytes, "PAM:out"},
        {"PAM RGB with alpha", SEE_THROUGH, read_netpbm_bytes, "PAM:out"},
        {"PAM grey 16 bits", MANY_COLOURS, read_netpbm_bytes, "-colorspace Gray -depth 16 PAM:out"},
    };
    for (const Lossless& c : cases) {
        // The PNG holds the same pixels: what the format's own options made of the source,
        // from which the format's file is made.
        std::string options = c.output;
        // Gives "-type TrueColor" for "-type TrueColor BMP3:out" and nothing for "GIF:out". With
        // no space rfind returns npos, which as a length would pass the output's name on as an
        // option.
        std::string before = options.substr(0, options.rfind(' ') == std::string::npos ? 0 : options.rfind(' '));
        ASSERT_TRUE(run_convert(std::string(c.source) + " " + before + " PNG:" + dir.file("same.png"))) << c.what;
        // The options are needed again for the file's own layout; a threshold or a turn to grey
        // applied a second time leaves the pixels as they are.
        ASSERT_TRUE(run_convert(dir.file("same.png") + " " + c.output)) << c.what;
        Decoded png = decode_png_file(dir.file("same.png"));
        Decoded got = decode_bytes(c.decoder, read_file_bytes(dir.file("out")));
        ASSERT_EQ(png.result, 0) << c.what;
        ASSERT_EQ(got.result, 0) << c.what << ": " << got.reason;
        // An interlaced GIF stores its rows in four passes and most bitmaps start with the bottom
        // row, yet the receiver has to get them in order.
        EXPECT_TRUE(got.rows_in_order) << c.what;
        EXPECT_EQ(got.width, png.width) << c.what;
        EXPECT_EQ(got.height, png.height) << c.what;
        EXPECT_EQ(got.grey, png.grey) << c.what;
    }
}

TEST(PictureDecoders, AJpegGivesThePngsPictureOnceMadeOneBit) {
    ScratchDir dir;
    // Black and white alone: JPEG's errors shift the grey a little but do not carry it across the
    // middle, so the one-bit pictures can be compared exactly where the grey could not.
    const char* blocks = "-size 24x12 xc:white -fill black -draw 'rectangle 0,0 7,5' -draw 'rectangle 16,6 23,11'";
    struct Case {
        const char* what;
        const char* options;
    } cases[] = {{"colour, baseline", "-quality 95"},
                 {"grey", "-colorspace Gray -quality 90"},
                 {"progressive", "-interlace JPEG -quality 90"},
                 {"CMYK", "-colorspace CMYK -quality 95"}};
    ASSERT_TRUE(run_convert(std::string(blocks) + " PNG:" + dir.file("same.png")));
    Decoded png = decode_png_file(dir.file("same.png"));
    for (const Case& c : cases) {
        ASSERT_TRUE(run_convert(std::string(blocks) + " " + c.options + " JPEG:" + dir.file("out.jpg"))) << c.what;
        Decoded got = decode_bytes(read_jpeg_bytes, read_file_bytes(dir.file("out.jpg")));
        ASSERT_EQ(got.result, 0) << c.what << ": " << got.reason;
        EXPECT_TRUE(got.rows_in_order) << c.what;
        EXPECT_EQ(grey_picture(got), grey_picture(png)) << c.what;
    }
}

namespace {

// A JPEG's bytes with an EXIF segment stating the orientation put right after its start.
std::string with_orientation(const std::string& jpeg, int orientation, bool big_endian) {
    // A TIFF header: the byte order mark, 42 in that order, and 8, the offset of the first
    // directory, which follows the header at once.
    std::string tiff = big_endian ? bytes_of("MM\0\x2A\0\0\0\x08") : bytes_of("II\x2A\0\x08\0\0\0");
    // Numbers follow the order the mark announces: the tag 0x0112 goes out as 01 12 after MM and
    // as 12 01 after II. u32 puts its halves in that order too.
    auto u16 = [&](unsigned v) {
        return big_endian ? std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}
                          : std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    };
    auto u32 = [&](unsigned v) { return big_endian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    // Two entries, the orientation second, and no next directory.
    tiff += u16(2) + u16(0x010F) + u16(2) + u32(4) + bytes_of("Cam\0") + u16(0x0112) + u16(3) + u32(1) +
            u16(orientation) + u16(0) + u32(0);
    // tiff is now 38 bytes: 8 of header, 2 of entry count, two entries of 12 and 4 for the next
    // directory. Offsets in it count from its own start, not from the Exif mark put before it.
    std::string exif = bytes_of("Exif\0\0") + tiff;
    // The length counts its own two bytes but not the marker: 44 + 2 is 46, written 00 2E. It goes
    // high byte first whichever order the EXIF data uses.
    size_t length = exif.size() + 2;
    std::string segment = bytes_of("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + exif;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace

TEST(PictureDecoders, AJpegIsShownAsItsExifOrientationSays) {
    ScratchDir dir;
    // An upright picture that no turn or mirror leaves alike: a block at the top left, a bar at the bottom.
    const char* upright = "-size 16x8 xc:white -fill black -draw 'rectangle 0,0 3,3' -draw 'rectangle 8,6 15,7'";
    ASSERT_TRUE(run_convert(std::string(upright) + " PNG:" + dir.file("upright.png")));
    std::vector<std::string> shown = grey_picture(decode_png_file(dir.file("upright.png")));
    // What a camera stores for each orientation: the upright picture turned the other way.
    const char* stored[] = {"", "", "-flop", "-rotate 180", "-flip", "-transpose", "-rotate 270", "-transverse", "-rotate 90"};
    // Entry 0 of stored is a filler, as orientations run from 1 to 8. Orientation 6 asks for a
    // quarter turn clockwise when shown, so its stored picture is turned by 270, and the two make
    // a full turn.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // -strip leaves out metadata that convert would write itself, so the segment put in next
        // is the one that counts.
        ASSERT_TRUE(run_convert(dir.file("upright.png") + " " + stored[orientation] + " -strip -quality 95 JPEG:" +
                                dir.file("stored.jpg")));
        // Even orientations are written big-endian and odd ones little-endian, so one loop covers
        // both orders.
        std::string jpeg = with_orientation(read_file_bytes(dir.file("stored.jpg")), orientation, orientation % 2 == 0);
        Decoded got = decode_bytes(read_jpeg_bytes, jpeg);
        ASSERT_EQ(got.result, 0) << orientation << ": " << got.reason;
        EXPECT_TRUE(got.rows_in_order) << orientation;
        EXPECT_EQ(grey_picture(got), shown) << "orientation " << orientation;
        ImageFacts facts;
        // With no receiver only the facts are filled. Orientations 5 to 8 store the picture 8 wide
        // and 16 high, so width and height have to be swapped on this path as well.
        ASSERT_EQ(read_jpeg_bytes(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), facts, nullptr, nullptr), 0);
        EXPECT_EQ(facts.width, 16) << "the facts alone give the shown size too, orientation " << orientation;
        EXPECT_EQ(facts.height, 8) << orientation;
    }
}

namespace {

// Collects what the two callbacks are given. The size comes from begin_frames, which must run
// before take_frame: that one gets a bare pointer and needs the size to know how much to copy.
struct Frames {
    long width = 0, height = 0;
    std::vector<std::vector<std::string>> shown;
    std::vector<long> delays;
};

int16_t begin_frames(void* context, const ImageFacts& facts) {
    auto& f = *static_cast<Frames*>(context);
    f.width = facts.width;
    f.height = facts.height;
    return 0;
}

// A frame arrives as the whole picture shown at that moment, width * height samples (32 in this
// test), not just the rectangle the file stores for it.
bool take_frame(void* context, long, long delay, const uint16_t* grey) {
    auto& f = *static_cast<Frames*>(context);
    Decoded d;
    d.width = f.width;
    d.height = f.height;
    d.grey.assign(grey, grey + f.width * f.height);
    f.shown.push_back(grey_picture(d));
    f.delays.push_back(delay);
    return true;
}

}  // namespace

TEST(PictureDecoders, AGifsFramesShowAsTheirDisposalsSay) {
    ScratchDir dir;
    ASSERT_TRUE(run_convert("-size 8x4 xc:white -fill black -draw 'rectangle 0,0 1,3' PNG:" + dir.file("base.png")));
    ASSERT_TRUE(run_convert("-size 2x2 xc:black PNG:" + dir.file("square.png")));
    // The square at the top right is taken away again (disposal: previous); the one at the
    // bottom right stays; the base stays under both.
    ASSERT_TRUE(run_convert("-delay 10 -dispose none " + dir.file("base.png") + " -delay 20 -dispose previous -page 8x4+6+0 " +
                            dir.file("square.png") + " -delay 30 -dispose none -page 8x4+6+2 " + dir.file("square.png") +
                            " GIF:" + dir.file("frames.gif")));
    std::string bytes = read_file_bytes(dir.file("frames.gif"));
    Frames frames;
    std::string reason;
    ImageFacts facts;
    ASSERT_EQ(read_gif_frames(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), facts,
                              GreyFrameReceiver{&frames, begin_frames, take_frame}, &reason),
              0)
        << reason;
    const std::vector<std::vector<std::string>> expected = {
        {"##......", "##......", "##......", "##......"},
        {"##....##", "##....##", "##......", "##......"},
        {"##......", "##......", "##....##", "##....##"},
    };
    EXPECT_EQ(frames.shown, expected);
    EXPECT_EQ(frames.delays, (std::vector<long>{10, 20, 30}));
    Decoded first = decode_bytes(read_gif_bytes, bytes);
    ASSERT_EQ(first.result, 0) << first.reason;
    EXPECT_EQ(grey_picture(first), expected[0]) << "the picture of a GIF is its first frame";
}

TEST(PictureDecoders, NetpbmHeadersAndSamplesAreReadAsTheFormatSays) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> picture;  // empty: refused
    };
    // In the raw PBM, A0 is 10100000 and the ninth pixel is the top bit of 80; the other seven
    // bits are padding, so the next row starts at FF. With a maxval of 4 the sample 2 is exactly
    // half and counts as white, since only a darker one becomes black. In the alpha case both
    // samples are black, but the first has alpha 0 and so shows as white.
    const std::vector<Case> cases = {
        {"plain PBM digits may touch, comments anywhere", "P1 # size\n3 # comment\n2\n101 010", {"#.#", ".#."}},
        {"raw PBM rows end on a byte", bytes_of("P4\n9 2\n\xA0\x80\xFF\x00"), {"#.#.....#", "########."}},
        {"PGM maxval scales", "P2 3 1 4\n0 2 4", {"#.."}},
        {"PAM black and white: 1 is white",
         bytes_of("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x01\x00"),
         {".#"}},
        {"PAM grey and alpha: transparent is white",
         bytes_of("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n\x00\x00\x00\xFF"),
         {".#"}},
        {"a sample above maxval", "P2 2 1 10\n5 11", {}},
        {"cut short", "P5 4 4 255\n\x10\x20", {}},
        {"no maxval", "P3 1 1\n", {}},
        {"a PAM without ENDHDR", "P7\nWIDTH 1\nHEIGHT 1\n", {}},
        {"a PAM of depth 5", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\n\x01\x02\x03\x04\x05", {}},
        {"over the limits", "P4 20000 20000\n", {}},
    };
    for (const Case& c : cases) {
        Decoded got = decode_bytes(read_netpbm_bytes, c.bytes);
        if (c.picture.empty()) {
            // A malformed file has to end in this one code, with a reason that opens with the
            // format's name.
            EXPECT_EQ(got.result, GROB_REFUSED) << c.what;
            EXPECT_EQ(got.reason.rfind("netpbm: ", 0), 0u) << c.what << ": " << got.reason;
        } else {
            ASSERT_EQ(got.result, 0) << c.what << ": " << got.reason;
            EXPECT_EQ(grey_picture(got), c.picture) << c.what;
        }
    }
}

namespace {

// A bitmap file of an information header of 40 bytes, its palette or masks, and pixels.
std::string bitmap(int width, int height, int bits, uint32_t compression, const std::string& extra,
                   const std::string& pixels) {
    auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
    auto u32 = [&](uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // Where the pixels start: 14 bytes of file header, 40 of information header and the extras, so
    // 62 with the 8-byte palette.
    uint32_t offset = 14 + 40 + static_cast<uint32_t>(extra.size());
    // A negative height marks rows stored from the top down. The cast keeps its bits: -2 becomes
    // FFFFFFFE and is written FE FF FF FF.
    std::string info = u32(40) + u32(static_cast<uint32_t>(width)) + u32(static_cast<uint32_t>(height)) + u16(1) + u16(bits) +
                       u32(compression) + u32(static_cast<uint32_t>(pixels.size())) + u32(2835) + u32(2835) + u32(0) + u32(0);
    return "BM" + u32(offset + static_cast<uint32_t>(pixels.size())) + u32(0) + u32(offset) + info + extra + pixels;
}

// The bitmap with its information header's size put at another value.
std::string header_of(uint32_t size, std::string file) {
    // The size field follows the 14-byte file header, low byte first: 52 is written 34 00 00 00.
    // The file gains no bytes, so what the larger header holds has to come from bitmap's extra.
    for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return file;
}

// Two entries of four bytes, blue, green, red and a spare: index 0 is black and 1 is white. The
// length is given because the literal starts with a zero and would end there.
const std::string BLACK_WHITE_PALETTE("\0\0\0\0\xFF\xFF\xFF\0", 8);

}  // namespace

TEST(PictureDecoders, BitmapsOfEveryLayoutAreRead) {
    using S = std::string;
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> picture;  // empty: refused
    };
    // 16 bits, 5-6-5 masks: black, white, pure green (light), pure blue (dark); rows padded to 4 bytes.
    S masks565 = bytes_of("\x00\xF8\0\0\xE0\x07\0\0\x1F\0\0\0");
    // The first four bytes are the bottom row, black then white. The others are 07E0 and 001F, low
    // byte first, green and blue, so the top row is light then dark.
    S pixels565 = bytes_of("\x00\x00\xFF\xFF") + bytes_of("\xE0\x07\x1F\x00");
    // In the top-down case a row is one byte of pixels and three of padding. 40 starts with the
    // bits 010, which the palette makes black, white, black, and A0 starts with 101, the reverse.
    // In the last case the 40 header bytes and 12 of masks fill the stated 52 exactly, and the
    // file ends there.
    const std::vector<Case> cases = {
        {"16 bits by bit fields, bottom row first", bitmap(2, 2, 16, 3, masks565, pixels565), {".#", "#."}},
        {"top-down 1 bit", bitmap(3, -2, 1, 0, BLACK_WHITE_PALETTE, bytes_of("\x40\0\0\0\xA0\0\0\0")), {"#.#", ".#."}},
        // Runs of 4 bits: a run of 3 (0,1,0), end of line, a delta of 1 right, three pixels
        // (0,0,1) literally, end of picture; what the runs leave out is white.
        {"4-bit runs with a delta",
         bitmap(4, 2, 4, 2, BLACK_WHITE_PALETTE, bytes_of("\x03\x01\x00\x00\x00\x02\x01\x00\x00\x03\x00\x10\x00\x01")),
         {".##.", "#.#."}},
        {"a bitmap that holds a PNG", bitmap(1, 1, 0, 5, "", bytes_of("\x89PNG")), {}},
        {"runs cut short", bitmap(4, 2, 8, 1, BLACK_WHITE_PALETTE, bytes_of("\x02")), {}},
        {"pixels cut short", bitmap(8, 8, 24, 0, "", S(10, '\0')), {}},
        {"over the limits", bitmap(20000, 20000, 24, 0, "", S(4, '\0')), {}},
        // A 52-byte header holds three masks; the alpha mask that should follow it is not there.
        {"alpha mask cut short after a 52-byte header", header_of(52, bitmap(1, 1, 32, 6, masks565, "")), {}},
    };
    for (const Case& c : cases) {
        Decoded got = decode_bytes(read_bmp_bytes, c.bytes);
        if (c.picture.empty()) {
            EXPECT_EQ(got.result, GROB_REFUSED) << c.what;
            EXPECT_EQ(got.reason.rfind("BMP: ", 0), 0u) << c.what << ": " << got.reason;
        } else {
            ASSERT_EQ(got.result, 0) << c.what << ": " << got.reason;
            EXPECT_EQ(grey_picture(got), c.picture) << c.what;
        }
    }
}

TEST(PictureDecoders, ABrokenFileOfEachFormatIsRefusedWithOneLineOfItsOwn) {
    ScratchDir dir;
    struct Case {
        const char* format;
        PictureDecoder decoder;
        const char* output;
        const char* prefix;
    } cases[] = {{"JPEG", read_jpeg_bytes, "JPEG:out", "JPEG: "},   {"GIF", read_gif_bytes, "GIF:out", "GIF: "},
                 {"BMP", read_bmp_bytes, "BMP3:out", "BMP: "},      {"WebP", read_webp_bytes, "WEBP:out", "WebP: "},
                 {"TIFF", read_tiff_bytes, "TIFF:out", "TIFF: "},    {"PPM", read_netpbm_bytes, "PPM:out", "netpbm: "}};
    for (const Case& c : cases) {
        ASSERT_TRUE(run_convert(std::string(MANY_COLOURS) + " -compress None " + c.output)) << c.format;
        std::string whole = read_file_bytes(dir.file("out"));
        // The file has to decode while whole, or the refusals below would say nothing about the
        // damage.
        ASSERT_EQ(decode_bytes(c.decoder, whole).result, 0) << c.format;
        // Cut in half, its header kept; its first bytes alone; its header garbled after the magic.
        std::string garbled = whole;
        // Bytes 4 to 39 become their complements, 00 turning to FF and 49 to B6, so none keeps its
        // value. The size check covers a file shorter than 40 bytes.
        for (size_t i = 4; i < 40 && i < garbled.size(); ++i) garbled[i] = static_cast<char>(0xFF - garbled[i]);
        for (const std::string& broken : {whole.substr(0, whole.size() / 2), whole.substr(0, 6), garbled}) {
            Decoded got = decode_bytes(c.decoder, broken);
            // Which failure code comes back is left open, but the reason has to name the format,
            // say something after it and stay on one line.
            EXPECT_NE(got.result, 0) << c.format << " of " << broken.size() << " bytes";
            EXPECT_EQ(got.reason.rfind(c.prefix, 0), 0u) << c.format << ": [" << got.reason << "]";
            EXPECT_GT(got.reason.size(), std::strlen(c.prefix)) << c.format;
            EXPECT_EQ(got.reason.find('\n'), std::string::npos) << c.format;
        }
    }
}
