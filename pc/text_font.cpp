// PSF console fonts for the text screen, read through zlib (Debian ships them gzipped).
#include "pc/text_font.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/dos_files.h"

namespace {
constexpr const char* DEFAULT_FONT = "/usr/share/consolefonts/Lat15-VGA16.psf.gz";

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Decodes one UTF-8 character of a PSF 2 table; returns its length (0 at a marker).
int utf8_char(const uint8_t* p, const uint8_t* end, uint32_t& code) {
    if (p >= end || *p == 0xFF || *p == 0xFE) return 0;
    int length = *p < 0x80 ? 1 : (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : 4;
    if (p + length > end) return 0;
    code = length == 1 ? *p : *p & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) code = code << 6 | (p[i] & 0x3F);
    return length;
}
}  // namespace

bool parse_psf_font(const uint8_t* data, long size, TextFont& font) {
    std::memset(&font, 0, sizeof font);
    uint32_t glyph_count, glyph_bytes, header, height, width;
    bool has_table;
    bool psf2 = false;
    if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        glyph_count = (data[2] & 0x01) ? 512 : 256;
        has_table = (data[2] & 0x06) != 0;
        glyph_bytes = height = data[3];
        width = 8;
        header = 4;
    } else if (size >= 32 && le32(data) == 0x864AB572) {
        psf2 = true;
        header = le32(data + 8);
        has_table = (le32(data + 12) & 1) != 0;
        glyph_count = le32(data + 16);
        glyph_bytes = le32(data + 20);
        height = le32(data + 24);
        width = le32(data + 28);
    } else {
        return false;
    }
    if (width != 8 || height != 16 || glyph_bytes != 16) return false;
    if (header + static_cast<uint64_t>(glyph_count) * glyph_bytes > static_cast<uint64_t>(size)) return false;
    const uint8_t* glyphs = data + header;
    // Without a table the glyphs are in character order; with one, map ASCII through it.
    int by_code[256];
    for (int c = 0; c < 256; ++c) by_code[c] = c < static_cast<int>(glyph_count) ? c : -1;
    if (has_table) {
        for (int& g : by_code) g = -1;
        const uint8_t* p = glyphs + glyph_count * glyph_bytes;
        const uint8_t* end = data + size;
        for (uint32_t g = 0; g < glyph_count && p < end; ++g) {
            if (!psf2) {
                bool in_sequence = false;
                for (; p + 1 < end; p += 2) {
                    uint16_t u = static_cast<uint16_t>(p[0] | p[1] << 8);
                    if (u == 0xFFFF) break;
                    if (u == 0xFFFE) in_sequence = true;
                    if (!in_sequence && u < 128 && by_code[u] < 0) by_code[u] = static_cast<int>(g);
                }
                p += 2;
            } else {
                bool in_sequence = false;
                while (p < end && *p != 0xFF) {
                    if (*p == 0xFE) {
                        in_sequence = true;
                        ++p;
                        continue;
                    }
                    uint32_t code = 0;
                    int length = utf8_char(p, end, code);
                    if (length == 0) break;
                    if (!in_sequence && code < 128 && by_code[code] < 0) by_code[code] = static_cast<int>(g);
                    p += length;
                }
                ++p;
            }
        }
    }
    // A font that has none of the printable ASCII characters would show a blank screen.
    bool any_printable = false;
    for (int c = 0x20; c < 0x7F; ++c) any_printable = any_printable || by_code[c] >= 0;
    if (!any_printable) return false;
    for (int c = 0; c < 256; ++c) {
        if (by_code[c] >= 0) std::memcpy(font.glyphs[c], glyphs + by_code[c] * glyph_bytes, 16);
    }
    font.loaded = true;
    return true;
}

TextFont load_text_font() {
    TextFont font{};
    const char* name = std::getenv("VELDOR_FONT");
    // Only an ordinary file: a pipe or a device would block or never end.
    int fd = open_ordinary_file(name != nullptr && name[0] != '\0' ? name : DEFAULT_FONT);
    gzFile file = fd >= 0 ? gzdopen(fd, "rb") : nullptr;
    if (fd >= 0 && file == nullptr) ::close(fd);
    if (file != nullptr) {
        std::vector<uint8_t> data;
        uint8_t chunk[8192];
        int n;
        while ((n = gzread(file, chunk, sizeof chunk)) > 0 && data.size() < (1u << 20)) {
            data.insert(data.end(), chunk, chunk + n);
        }
        gzclose(file);
        if (parse_psf_font(data.data(), static_cast<long>(data.size()), font)) return font;
    }
    // No font: a bar for every printable character keeps the text screen readable in shape.
    std::memset(&font, 0, sizeof font);
    for (int c = 33; c < 256; ++c) {
        for (int row = 3; row < 13; ++row) font.glyphs[c][row] = 0x7C;
    }
    return font;
}
