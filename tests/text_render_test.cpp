// Text drawn through FreeType: the font's own glyph bits, missing glyphs, bad fonts, lists.
#include "formats/text_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Opens fonts as bytes in a TextFace, renders short strings to a one-bit Image and compares the
// result with FreeType's own rendering of the same font. Reference supplies that second opinion:
// it opens the font from its path, derives line height and advances, and checks an image pixel by
// pixel at a pen position the test works out. A BDF font built in memory is compared with a
// written-out picture instead. The later tests cover what is left out or refused, the parsing of
// font lists and the UTF-8 decoder that stands between text and glyphs.
const char* const FONT_5X7 = "/usr/share/fonts/X11/misc/5x7.pcf.gz";
const char* const FONT_6X13 = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads the file in binary mode so that no byte is translated. A path that cannot be opened gives
// an empty vector, which TextFace::open is expected to refuse, so a missing font shows up as a
// failed open in the test.
std::vector<uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FreeType's own rendering of a font, opened from its file, to compare with.
struct Reference {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Reference(const char* path, int pixels) {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, path, 0, &face), 0) << path;
        // A scalable face has no size until one is set, and width 0 means the same as the height.
        // A bitmap face has only its fixed strikes, so the first is selected and `pixels` is
        // ignored; the tests pass 0 for those fonts.
        if (FT_IS_SCALABLE(face)) {
            EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, pixels), 0);
        } else {
            EXPECT_EQ(FT_Select_Size(face, 0), 0);
        }
    }
    ~Reference() {
        // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the
        // other order would release a face that is already gone.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // FreeType metrics are in 1/64 pixel, so adding 32 and shifting by 6 rounds to the nearest
    // pixel.
    int ascent() const { return static_cast<int>((face->size->metrics.ascender + 32) >> 6); }
    // The descender is negative below the baseline and is negated after rounding: -128 gives (-128
    // + 32) >> 6 = -2, so 2 rows.
    int descent() const { return static_cast<int>(-((face->size->metrics.descender + 32) >> 6)); }
    // The slot belongs to the face and is overwritten by the next load, so a result is good only
    // until glyph() or advance() is called again.
    FT_GlyphSlot glyph(char32_t cp) const {
        // The mono target selects hinting for one-bit output, and the monochrome flag asks for a
        // one-bit bitmap instead of grey levels.
        EXPECT_EQ(FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
        return face->glyph;
    }
    int advance(char32_t cp) const { return static_cast<int>((glyph(cp)->advance.x + 32) >> 6); }
    // Whether the image holds exactly the glyph's bits with its origin at (origin_x, baseline),
    // inside the box of the glyph's advance and the line.
    void expect_glyph_at(const Image& image, char32_t cp, int origin_x, int baseline) const {
        const FT_GlyphSlot g = glyph(cp);
        // An ASSERT returns from this function alone; the calling test goes on with its next
        // glyph.
        ASSERT_EQ(g->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
        const int x0 = origin_x + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while image rows count downwards, hence the
        // subtraction.
        const int y0 = baseline - g->bitmap_top;
        const int adv = static_cast<int>((g->advance.x + 32) >> 6);
        int set = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = origin_x; x < origin_x + adv; ++x) {
                const int bx = x - x0, by = y - y0;
                bool want = false;
                // A pixel inside the advance box but outside the glyph's bitmap must be clear, so
                // `want` stays false there.
                if (bx >= 0 && by >= 0 && bx < static_cast<int>(g->bitmap.width) && by < static_cast<int>(g->bitmap.rows)) {
                    // Rows are `pitch` bytes apart with the leftmost pixel in the highest bit: bx
                    // = 10 is in byte 1, shifted right by 7 - 2 = 5.
                    want = (g->bitmap.buffer[by * g->bitmap.pitch + (bx >> 3)] >> (7 - (bx & 7))) & 1;
                }
                set += want;
                ASSERT_EQ(image.get(x, y), want) << "U+" << std::hex << static_cast<int>(cp) << std::dec << " at " << x << "," << y;
            }
        }
        // Without a set pixel a blank image would match a blank glyph and the comparison would
        // prove nothing.
        EXPECT_GT(set, 0);
    }
};

TEST(TextRender, ABitmapFontGivesTheFontsOwnGlyphBitsSideBySide) {
    for (const char* path : {FONT_5X7, FONT_6X13}) {
        TextFace face;
        ASSERT_TRUE(face.open(file_bytes(path), 0)) << path;
        const Reference ref(path, 0);
        const std::u32string text = U"Hg!q";
        Image image;
        ASSERT_TRUE(face.render("Hg!q", image));
        int pen = 0;
        // The expected width is the sum of the rounded advances, so the pen stays on whole pixels
        // and no kerning is allowed for.
        for (char32_t cp : text) pen += ref.advance(cp);
        EXPECT_EQ(image.width(), pen) << path;
        EXPECT_EQ(image.height(), ref.ascent() + ref.descent()) << path;
        pen = 0;
        for (char32_t cp : text) {
            ref.expect_glyph_at(image, cp, pen, ref.ascent());
            pen += ref.advance(cp);
        }
    }
    // 5x7 is a cell of five by seven pixels.
    TextFace face;
    ASSERT_TRUE(face.open(file_bytes(FONT_5X7), 0));
    Image image;
    ASSERT_TRUE(face.render("HP48", image));
    // Four characters of five pixels each.
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.height(), 7);
}

TEST(TextRender, ATrueTypeFontIsDrawnMonochromeAtItsPixelSize) {
    TextFace face;
    ASSERT_TRUE(face.open(file_bytes(DEJAVU), 20));
    const Reference ref(DEJAVU, 20);
    Image image;
    ASSERT_TRUE(face.render("Hé", image));
    EXPECT_EQ(image.height(), ref.ascent() + ref.descent());
    ref.expect_glyph_at(image, U'H', 0, ref.ascent());
    // The reference takes a code point while render takes UTF-8, so a match here also shows that
    // the two bytes of this letter were decoded into one character.
    ref.expect_glyph_at(image, U'é', ref.advance(U'H'), ref.ascent());
    // A larger size draws a taller line.
    TextFace large;
    ASSERT_TRUE(large.open(file_bytes(DEJAVU), 40));
    Image big;
    ASSERT_TRUE(large.render("Hé", big));
    EXPECT_GT(big.height(), image.height() * 3 / 2);
}

TEST(TextRender, ABdfFontIsReadToo) {
    // A font of one glyph, "A" as a 3 x 4 cross-bar shape, in BDF as bitmap fonts are written.
    const std::string bdf =
        "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--4-40-75-75-c-40-iso10646-1\nSIZE 4 75 75\n"
        "FONTBOUNDINGBOX 4 4 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 4\nFONT_DESCENT 0\nENDPROPERTIES\n"
        "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 4 0\nBBX 3 4 0 0\nBITMAP\n"
        "40\nA0\nE0\nA0\nENDCHAR\nENDFONT\n";
    TextFace face;
    // The face is built from bytes in memory, so this test needs no installed font.
    ASSERT_TRUE(face.open(std::vector<uint8_t>(bdf.begin(), bdf.end()), 0));
    Image image;
    ASSERT_TRUE(face.render("AzA", image));  // no "z": left out
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) rows += image.get(x, y) ? '#' : '.';
        rows += '\n';
    }
    // Each hex byte of the BDF is a row read from its high bit: E0 is 1110 0000, so "###", and the
    // advance of 4 adds a clear column. Two such cells make 8 columns, which shows that the
    // missing letter takes no width.
    EXPECT_EQ(rows, ".#...#..\n#.#.#.#.\n###.###.\n#.#.#.#.\n");
}

TEST(TextRender, CharactersTheFontLacksAndBrokenUtf8AreLeftOut) {
    TextFace face;
    ASSERT_TRUE(face.open(file_bytes(FONT_5X7), 0));
    Image plain, with_missing;
    ASSERT_TRUE(face.render("Ab", plain));
    // U+4E2D is not in 5x7; "\xff" and a cut-short sequence are no characters.
    ASSERT_TRUE(face.render("A\xe4\xb8\xad\xff\xe4\xb8" "b", with_missing));
    // Equality covers the size too, so the characters left out may not add any advance.
    EXPECT_TRUE(with_missing == plain);
    // Nothing drawable leaves a clear line one pixel wide.
    Image nothing;
    // These three bytes are valid UTF-8, so here it is the font's lack of the glyph, not the
    // decoder, that leaves nothing to draw.
    ASSERT_TRUE(face.render("\xe4\xb8\xad", nothing));
    EXPECT_EQ(nothing.width(), 1);
    EXPECT_EQ(nothing.height(), 7);
    EXPECT_TRUE(nothing.is_clear());
}

TEST(TextRender, AFontThatCannotBeReadIsRefused) {
    std::vector<uint8_t> truncated = file_bytes(FONT_5X7);
    // A third of the compressed file keeps its beginning, so the font has to be refused for its
    // missing end, not for an unknown format.
    truncated.resize(truncated.size() / 3);
    const std::vector<uint8_t> junk(4096, 0x5A);
    TextFace face;
    EXPECT_FALSE(face.open({}, 0));
    EXPECT_FALSE(face.open(junk, 0));
    EXPECT_FALSE(face.open(truncated, 0));
    // The same object went through three failed opens and must not count as open after them;
    // render then has to fail and leave the image empty.
    EXPECT_FALSE(face.is_open());
    Image image;
    EXPECT_FALSE(face.render("A", image));
    EXPECT_TRUE(image.empty());
}

TEST(TextRender, AVeryLongLineIsRefusedRatherThanCut) {
    TextFace face;
    ASSERT_TRUE(face.open(file_bytes(DEJAVU), TEXT_MAX_PIXELS));
    Image image;
    // The result must be false with an empty image, so a caller cannot take a shortened line for
    // the whole text.
    EXPECT_FALSE(face.render(std::string(100, 'W').c_str(), image));
    EXPECT_TRUE(image.empty());
}

TEST(TextRender, TheFontListTakesFilesAndPixelSizes) {
    struct Case {
        const char* list;
        std::vector<TextFontSpec> fonts;
    } cases[] = {
        {"", {}},
        {"a.pcf.gz", {{"a.pcf.gz", 0}}},
        {"/f/a.ttf@16::b.otf@1:c@512", {{"/f/a.ttf", 16}, {"b.otf", 1}, {"c", 512}}},
        // Not a size: kept as part of the name.
        {"x@0:y@513:z@:me@home.ttf:@12", {{"x@0", 0}, {"y@513", 0}, {"z@", 0}, {"me@home.ttf", 0}, {"@12", 0}}},
    };
    // Entries are separated by colons and empty ones are skipped. A size counts after a name and
    // from 1 to 512 here: "b.otf@1" gives size 1, while "x@0" and "y@513" stay whole names with
    // size 0.
    for (const Case& c : cases) EXPECT_EQ(parse_text_fonts(c.list), c.fonts) << c.list;
    const std::vector<TextFontSpec> defaults = default_text_fonts();
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.front().path, FONT_5X7);
}

TEST(TextRender, Utf8DecodesCharactersAndSkipsWhatIsNone) {
    struct Case {
        const char* text;
        std::u32string code_points;
    } cases[] = {
        {"Az", U"Az"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"é€\U0001F600"},
        {"\xc0\xaf" "a", U"a"},           // overlong
        {"\xed\xa0\x80" "b", U"b"},       // a surrogate
        {"\xf4\x90\x80\x80" "c", U"c"},   // past U+10FFFF
        {"\x80\xbf" "d\xe2\x82", U"d"},   // stray continuations, cut short at the end
    };
    // The cases check the value as well as the skipping: C3 A9 gives (3 << 6) | 0x29 = U+00E9. C0
    // AF would give U+002F in two bytes where one is enough, so it is dropped and decoding goes on
    // at the "a".
    for (const Case& c : cases) {
        const std::vector<char32_t> got = decode_utf8(c.text);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.code_points) << c.text;
    }
}

}  // namespace
