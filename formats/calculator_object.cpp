// The kinds of calculator objects: a binary object ("HPHP48-" or "HPHP49-", a letter,
// then the object, whose first five nibbles are its prologue, low nibble first) or the
// text form (an optional "%%HP: ...;" line, then the object as the calculator writes it).
#include "formats/calculator_object.h"

#include <cctype>
#include <cstring>

namespace {

// Names the kind of calculator object that a file's bytes hold, and flags whether it is a GROB.
// calculator_object_kind picks the path by the header: binary_kind looks up the prologue in a
// table, text_kind judges by the first word. Neither checks the rest of the object.
struct Prologue {
    long code;
    const char* kind;
};

constexpr Prologue PROLOGUES[] = {
    {0x02911, "a system binary"}, {0x02933, "a real number"},   {0x02955, "a long real number"},
    {0x02977, "a complex number"}, {0x0299D, "a long complex number"}, {0x029BF, "a character"},
    {0x029E8, "an array"},         {0x02A0A, "a linked array"},  {0x02A2C, "a string"},
    {0x02A4E, "a binary integer"}, {0x02A74, "a list"},          {0x02A96, "a directory"},
    {0x02AB8, "an algebraic"},     {0x02ADA, "a unit"},          {0x02AFC, "a tagged object"},
    {0x02B1E, "a GROB"},           {0x02B40, "a library"},       {0x02B62, "a backup"},
    {0x02B88, "library data"},     {0x02D9D, "a program"},       {0x02DCC, "code"},
    {0x02E48, "a name"},           {0x02E6D, "a local name"},    {0x02E92, "an XLIB name"},
    {0x02614, "an integer"},
};

CalculatorObject binary_kind(const unsigned char* bytes, size_t count) {
    // Eight header bytes and the three that hold the five prologue nibbles.
    if (count < 11) return {false, "a binary object cut short"};
    const unsigned char* object = bytes + 8;
    // The bytes 1E 2B and a third with low nibble 0 give 0x02B1E, a GROB. The third byte's high
    // nibble is already past the prologue and is left out.
    long code = (object[0] & 0xF) | (object[0] >> 4) << 4 | (object[1] & 0xF) << 8 | (object[1] >> 4) << 12 |
                (object[2] & 0xF) << 16;
    for (const Prologue& p : PROLOGUES) {
        if (p.code == code) return {code == 0x02B1E, p.kind};
    }
    return {false, "an object Veldor does not know"};
}

bool starts(const unsigned char* p, const unsigned char* end, const char* word) {
    size_t length = std::strlen(word);
    // The length is compared first so that memcmp stays inside the file's bytes.
    return static_cast<size_t>(end - p) >= length && std::memcmp(p, word, length) == 0;
}

CalculatorObject text_kind(const unsigned char* p, const unsigned char* end) {
    if (starts(p, end, "\xEF\xBB\xBF")) p += 3;  // a UTF-8 byte-order mark
    auto skip_space = [&] {
        while (p < end && std::isspace(*p)) ++p;
    };
    skip_space();
    if (starts(p, end, "%%HP:") || starts(p, end, "%%hp:")) {  // the transfer header line
        while (p < end && *p != '\n' && *p != '\r') ++p;
        skip_space();
    }
    // Also reached by a file of nothing but white space, or of a header line with nothing after
    // it.
    if (p == end) return {false, "an empty file"};
    const unsigned char* word = p;
    while (p < end && !std::isspace(*p)) ++p;
    size_t length = static_cast<size_t>(p - word);
    // Matches the whole word only: GROB is a GROB, but GROBX falls through to the names.
    auto is = [&](const char* text) { return length == std::strlen(text) && std::memcmp(word, text, length) == 0; };
    if (is("GROB")) return {true, "a GROB"};
    if (is("DIR")) return {false, "a directory"};
    if (is("LIBRARY")) return {false, "a library"};
    if (is("\\<<") || is("\xC2\xAB") || is("<<")) return {false, "a program"};
    switch (word[0]) {
    case '"': return {false, "a string"};
    case '{': return {false, "a list"};
    case '[': return {false, "an array"};
    case '(': return {false, "a complex number"};
    case '#': return {false, "a binary integer"};
    case '\'': return {false, "an algebraic"};
    case ':': return {false, "a tagged object"};
    default: break;
    }
    // Catches a program whose opening mark runs into the next word, such as \<<DUP, which the
    // whole-word test above misses.
    if (word[0] == '\\' && length > 1 && word[1] == '<' ) return {false, "a program"};
    // A lone minus or point is no number and ends as not a calculator object. An underscore within
    // the word makes it a unit, as in 5_m.
    if (std::isdigit(word[0]) || ((word[0] == '-' || word[0] == '.') && length > 1)) {
        return {false, std::memchr(word, '_', length) != nullptr ? "a unit" : "a real number"};
    }
    // Must stay after the keyword tests, or GROB, DIR and LIBRARY would all be taken for names.
    if (std::isalpha(word[0])) return {false, "a name"};
    return {false, "not a calculator object"};
}

}  // namespace

CalculatorObject calculator_object_kind(const unsigned char* bytes, size_t count) {
    // Seven characters are compared, but eight bytes are asked for, as any letter may follow the
    // dash. A file of 8 to 10 bytes with this header is reported as cut short, not tried as text.
    if (count >= 8 && (std::memcmp(bytes, "HPHP48-", 7) == 0 || std::memcmp(bytes, "HPHP49-", 7) == 0)) {
        return binary_kind(bytes, count);
    }
    return text_kind(bytes, bytes + count);
}
