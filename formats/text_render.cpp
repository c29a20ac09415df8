// Text as a one-bit image through FreeType.
#include "formats/text_render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

// Turns UTF-8 text into a one-bit image through FreeType. The two font-list functions only produce
// paths and pixel sizes; a face takes the bytes of a font file, so the caller loads them in
// between. A face must be opened successfully before it can render, and rendering decodes the
// text, measures the whole line, then draws it into an image of exactly that size. All faces share
// one FreeType library, set up on the first attempt to open one.
std::vector<TextFontSpec> default_text_fonts() {
    static const char* const names[] = {"5x7", "5x8", "6x10", "6x13", "7x14"};
    std::vector<TextFontSpec> fonts;
    for (const char* name : names) {
        fonts.push_back(TextFontSpec{std::string("/usr/share/fonts/X11/misc/") + name + ".pcf.gz", 0});
    }
    return fonts;
}

// Splits at each colon. The last "@" in an entry separates the size, so "a.ttf@16" gives "a.ttf"
// at 16, while "a.ttf@600" stays whole as a path because 600 is over the maximum. A null list
// gives no fonts.
std::vector<TextFontSpec> parse_text_fonts(const char* list) {
    std::vector<TextFontSpec> fonts;
    if (list == nullptr) return fonts;
    const char* p = list;
    while (true) {
        const char* end = std::strchr(p, ':');
        std::string entry(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        if (!entry.empty()) {
            TextFontSpec spec{entry, 0};
            const size_t at = entry.rfind('@');
            // At most three digits may follow the "@", which keeps atoi far from overflow, and at
            // > 0 ensures that a split never leaves an empty path.
            if (at != std::string::npos && at > 0 && at + 1 < entry.size() && entry.size() - at <= 4 &&
                std::all_of(entry.begin() + static_cast<long>(at) + 1, entry.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                const int pixels = std::atoi(entry.c_str() + at + 1);
                if (pixels >= 1 && pixels <= TEXT_MAX_PIXELS) spec = TextFontSpec{entry.substr(0, at), pixels};
            }
            fonts.push_back(spec);
        }
        if (!end) break;
        p = end + 1;
    }
    return fonts;
}

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For C3
// A9, the lead leaves 3, and 3 << 6 | 0x29 gives U+00E9.
std::vector<char32_t> decode_utf8(const char* text) {
    std::vector<char32_t> code_points;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char lead = *s;
        int more;
        char32_t cp;
        if (lead < 0x80) {
            more = 0;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            cp = lead & 0x07;
        } else {
            ++s;
            continue;
        }
        int taken = 1;
        // The terminating zero is no continuation byte, so a sequence cut off by the end of the
        // text stops here without reading past it.
        while (taken <= more && (s[taken] & 0xC0) == 0x80) {
            cp = cp << 6 | (s[taken] & 0x3F);
            ++taken;
        }
        // Only the bytes that fitted are skipped. The byte that broke a sequence is looked at
        // again as a lead, so a valid character after a broken one is kept.
        s += taken;
        if (taken <= more) continue;  // cut short
        // Overlong forms, surrogates and code points past U+10FFFF are no characters.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) continue;
        code_points.push_back(cp);
    }
    return code_points;
}

namespace {

// One FreeType library for every face: FreeType's library object is not shared between
// threads here, and the editor has one.
FT_Library freetype() {
    static FT_Library library = nullptr;
    // Remembers a failed start as well, so later calls return null at once instead of trying
    // again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    return library;
}

int pixels_of(FT_Pos pos_26_6) { return static_cast<int>((pos_26_6 + 32) >> 6); }

}  // namespace

struct TextFace::Impl {
    std::vector<uint8_t> bytes;  // FreeType reads the face from these while it is open
    FT_Face face = nullptr;
    // The destructor body runs before the members are destroyed, so the face is closed while its
    // bytes still exist.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

TextFace::TextFace() = default;
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
TextFace::~TextFace() = default;
TextFace::TextFace(TextFace&&) noexcept = default;
TextFace& TextFace::operator=(TextFace&&) noexcept = default;

bool TextFace::is_open() const { return impl_ && impl_->face; }

bool TextFace::open(std::vector<uint8_t> bytes, int pixels) {
    // The old face goes first, so a failed open leaves this object closed rather than on its
    // previous font.
    impl_.reset();
    FT_Library library = freetype();
    if (!library || bytes.empty() || pixels < 0 || pixels > TEXT_MAX_PIXELS) return false;
    // Everything is set up in a local Impl that is handed over only at the end; each early return
    // thereby closes the face and frees the bytes.
    std::unique_ptr<Impl> impl(new (std::nothrow) Impl);
    if (!impl) return false;
    impl->bytes = std::move(bytes);
    if (FT_New_Memory_Face(library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face) != 0) {
        impl->face = nullptr;
        return false;
    }
    FT_Face face = impl->face;
    // Without a Unicode map the font's first map is used, and code points are then looked up as
    // that map's own codes.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0) {
        FT_Set_Charmap(face, face->charmaps[0]);
    }
    if (FT_IS_SCALABLE(face)) {
        const int size = pixels ? pixels : TEXT_DEFAULT_PIXELS;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    } else {
        if (face->num_fixed_sizes < 1) return false;
        // A bitmap font has its sizes built in: the one of the asked height, or the first.
        int strike = 0;
        // With several strikes of the asked height the last one wins; with no match, or with
        // pixels at 0, strike 0 remains.
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if (pixels && face->available_sizes[i].height == pixels) strike = i;
        }
        if (FT_Select_Size(face, strike) != 0) return false;
    }
    impl_ = std::move(impl);
    return true;
}

bool TextFace::render(const char* utf8, Image& out) const {
    if (!is_open()) return false;
    FT_Face face = impl_->face;
    const int ascent = pixels_of(face->size->metrics.ascender);
    // FreeType gives the descender as negative below the baseline, while y grows downwards here,
    // hence the change of sign.
    const int descent = std::max(0, -pixels_of(face->size->metrics.descender));
    const FT_Int32 load = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

    struct Placed {
        FT_UInt index;
        long pen_x;
    };
    std::vector<Placed> glyphs;
    // The line's box, with the baseline at y = 0 and the pen starting at x = 0.
    long left = 0, right = 0, top = -ascent, bottom = descent;
    long pen_x = 0;
    for (char32_t cp : decode_utf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 means the font lacks the character; it is skipped without moving the pen, so it
        // leaves no gap.
        if (index == 0) continue;
        if (FT_Load_Glyph(face, index, load) != 0) return false;
        const FT_GlyphSlot slot = face->glyph;
        // A glyph without pixels, such as a space, adds nothing to the box here but still moves
        // the pen below.
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            // bitmap_left can be negative: -1 at pen 0 moves the left edge to -1. bitmap_top
            // counts upwards from the baseline, so a glyph with top 7 and 9 rows spans y from -7
            // to 2.
            left = std::min(left, pen_x + slot->bitmap_left);
            right = std::max(right, pen_x + slot->bitmap_left + static_cast<long>(slot->bitmap.width));
            top = std::min(top, -static_cast<long>(slot->bitmap_top));
            bottom = std::max(bottom, static_cast<long>(slot->bitmap.rows) - slot->bitmap_top);
        }
        glyphs.push_back(Placed{index, pen_x});
        pen_x += pixels_of(slot->advance.x);
        right = std::max(right, pen_x);
        // Stops a very long text early, before its glyph list and pen position grow any further.
        if (pen_x > Image::MAX_SIDE) return false;
    }
    const long width = std::max(1L, right - left);
    const long height = std::max(1L, bottom - top);
    if (!Image::fits(width, height)) return false;
    Image image;
    if (!image.create(static_cast<int>(width), static_cast<int>(height))) return false;
    for (const Placed& g : glyphs) {
        // FreeType has one glyph slot per face and each load overwrites it, so the bitmap measured
        // in the first pass must be loaded again to be drawn.
        if (FT_Load_Glyph(face, g.index, load) != 0) return false;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Subtracting left and top moves the box's corner to pixel 0,0: with top at -10, a glyph
        // whose bitmap_top is 7 starts at row 3.
        const long x0 = g.pen_x + face->glyph->bitmap_left - left;
        const long y0 = -face->glyph->bitmap_top - top;
        const long row_bytes = std::abs(bitmap.pitch);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // A negative pitch stores the rows bottom first.
            const unsigned stored_row = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
            const unsigned char* bits = bitmap.buffer + static_cast<long>(stored_row) * row_bytes;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                bool on = false;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Mono rows hold the leftmost pixel in the highest bit: column 10 is bit 5 of
                    // byte 1.
                    on = (bits[col >> 3] >> (7 - (col & 7))) & 1;
                } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    // A font's grey bitmap is cut at half its levels: with 256 of them, 128 and
                    // above are set.
                    on = bits[col] * 2 >= bitmap.num_grays;
                }
                if (on) image.set(static_cast<int>(x0 + col), static_cast<int>(y0 + row), true);
            }
        }
    }
    // out is replaced only here, so a failed render leaves the caller's image as it was.
    out = std::move(image);
    return true;
}
