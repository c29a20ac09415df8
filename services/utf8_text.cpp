// UTF-8 checking and the Latin-1 form of titles.
#include "services/utf8_text.h"

#include <cstdint>

namespace {

// Walks text one UTF-8 sequence at a time, with sequence_at deciding what is well formed for both
// public functions. They differ in what they do with a bad sequence: valid_utf8 replaces a byte
// and goes on, while utf8_to_latin1 gives up.
constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed sequence at text[i], and its code point; 0 when there is none.
size_t sequence_at(std::string_view text, size_t i, uint32_t& code) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t lead = byte(i);
    size_t length;
    uint32_t least;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // For C3 A9 the lead gives 3, and the loop below makes 3 << 6 | 0x29, which is 0xE9.
        length = 2, least = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // least catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code;
        size_t length = sequence_at(text, i, code);
        if (length == 0) {
            out += REPLACEMENT;
            // Only one byte is passed over, so E2 82 41 gives two replacements and keeps the "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool utf8_to_latin1(std::string_view text, std::string& latin1) {
    latin1.clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t code;
        size_t length = sequence_at(text, i, code);
        // On failure latin1 holds the characters converted so far.
        if (length == 0 || code > 0xFF) return false;
        latin1 += static_cast<char>(code);
        i += length;
    }
    return true;
}
