// Text as a one-bit image: UTF-8 drawn through FreeType in a bitmap font (PCF, BDF) or a
// TrueType or OpenType font at a pixel size, monochrome, without anti-aliasing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"

// One font of the text tool's list: a file, and the pixel size to draw it at (0: a bitmap
// font's own size, or TEXT_DEFAULT_PIXELS for a scalable one).
struct TextFontSpec {
    std::string path;
    int pixels = 0;
    bool operator==(const TextFontSpec&) const = default;
};

// The size a scalable font is drawn at when its entry names none, and the largest one.
constexpr int TEXT_DEFAULT_PIXELS = 12;
constexpr int TEXT_MAX_PIXELS = 512;

// The largest font file that is read.
constexpr size_t TEXT_MAX_FONT_BYTES = 64u << 20;

// The fonts used when no list is set: small bitmap fonts of xfonts-base, smallest first.
std::vector<TextFontSpec> default_text_fonts();

// A colon-separated list of font files, each optionally FILE@PIXELS. Empty entries are
// left out; an "@" not followed by a size from 1 to TEXT_MAX_PIXELS is part of the name.
std::vector<TextFontSpec> parse_text_fonts(const char* list);

// A font opened over the bytes of its file.
class TextFace {
public:
    TextFace();
    ~TextFace();
    TextFace(TextFace&&) noexcept;
    TextFace& operator=(TextFace&&) noexcept;
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    // Opens the font in bytes (a PCF file may be gzipped) at pixels (as in TextFontSpec).
    // False when FreeType cannot read it or it has no glyphs at that size.
    bool open(std::vector<uint8_t> bytes, int pixels);
    bool is_open() const;

    // Draws the text on one line: the image is the line's advance wide (1 pixel at least)
    // and its ascent plus descent high, and grows to hold any glyph that reaches past
    // them. Characters the font lacks and bytes that are no UTF-8 are left out. False when
    // the face is not open, a glyph cannot be drawn, or the line is too large for an image.
    bool render(const char* utf8, Image& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes UTF-8 into code points, leaving out bytes that do not form a character.
std::vector<char32_t> decode_utf8(const char* text);
