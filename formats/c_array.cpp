// C arrays of an image in three bit layouts.
#include "formats/c_array.h"

#include <cstring>

namespace {

// Turns a one-bit image into C source text: a comment, two size defines and a byte array. The
// format's row hands `start_c_array` to a save, which passes `encode` on to be called with the
// whole image. From there `c_identifier` makes the array's name, `c_array_bytes` lays the pixels
// out and `write_hex_lines` prints them. The layout names at the middle convert both ways between
// the enum and its short text.
constexpr const char* C_KEYWORDS[] = {
    "auto",     "break",  "case",    "char",   "const",    "continue", "default",  "do",       "double",
    "else",     "enum",   "extern",  "float",  "for",      "goto",     "if",       "inline",   "int",
    "long",     "register", "restrict", "return", "short", "signed",   "sizeof",   "static",   "struct",
    "switch",   "typedef", "union",  "unsigned", "void",   "volatile", "while",    "bool",     "true",
    "false",    "alignas", "alignof", "nullptr", "typeof", "class",    "new",      "delete",   "this",
};

// Plain ranges instead of the C library's tests keep the answer free of the locale; a byte of a
// UTF-8 letter fails and becomes '_'.
bool identifier_char(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

// Bit 7 of an Image's byte is its leftmost pixel; in the LSB-first layout bit 0 is.
uint8_t reversed(uint8_t byte) {
    uint8_t out = 0;
    // The shift binds before the or, so bit n lands on bit 7 - n: 0xB0 (10110000) comes out as
    // 0x0D (00001101).
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1 << bit)) out = static_cast<uint8_t>(out | 0x80 >> bit);
    return out;
}

bool encode(FILE* out, const Image& image, const WriteOptions& options) {
    return write_c_array(out, image, c_identifier(options.file_name != nullptr ? options.file_name : "").c_str(),
                         options.layout);
}

std::unique_ptr<RowWriter> start_c_array(FILE* out, long width, long height, const WriteOptions& options) {
    if (width <= 0 || height <= 0) return nullptr;  // an empty array is no C
    return start_whole_image_writer(out, width, height, options, encode);
}

}  // namespace

// With neither a sniff nor a reader, this row can't be picked by `format_of_bytes`; only a name or
// the kind leads to it.
const ImageFormat C_ARRAY_FORMAT = {
    .kind = ImageKind::CArray,
    .name = "a C array",
    .variant = nullptr,
    .extensions = {".H", ".C"},
    .sniff = nullptr,
    .read = nullptr,
    .write = start_c_array,
    .options = WRITE_LAYOUT,
    .grob = false,
    .sendable = false,
    .text = true,
};

const char* c_array_layout_name(CArrayLayout layout) {
    switch (layout) {
    case CArrayLayout::RowsMsbFirst: return "msb";
    case CArrayLayout::RowsLsbFirst: return "lsb";
    case CArrayLayout::Pages: return "pages";
    }
    // Reached only by a value outside the enum.
    return "msb";
}

// Compares against `c_array_layout_name`, so each name is spelled in one place; a new layout must
// join this list too. The match is case-sensitive, and `layout` keeps its value when false is
// returned.
bool c_array_layout_of_name(const char* name, CArrayLayout& layout) {
    for (CArrayLayout each : {CArrayLayout::RowsMsbFirst, CArrayLayout::RowsLsbFirst, CArrayLayout::Pages}) {
        if (std::strcmp(name, c_array_layout_name(each)) == 0) {
            layout = each;
            return true;
        }
    }
    return false;
}

std::string c_identifier(const char* file_name) {
    const char* base = std::strrchr(file_name, '/');
    base = base == nullptr ? file_name : base + 1;
    const char* dot = std::strrchr(base, '.');
    // Only the last extension goes, so "a.tar.gz" gives "a.tar". A dot that starts the name is no
    // extension: ".logo" stays whole and becomes "_logo".
    std::string name(base, dot == nullptr || dot == base ? std::strlen(base) : static_cast<size_t>(dot - base));
    for (char& ch : name)
        if (!identifier_char(ch)) ch = '_';
    if (name.empty()) return "image";
    // Runs after the replacement, so "2x-logo.png" has become "2x_logo" and ends as "_2x_logo".
    if (name[0] >= '0' && name[0] <= '9') name.insert(0, 1, '_');
    for (const char* keyword : C_KEYWORDS)
        if (name == keyword) name += '_';
    return name;
}

std::string c_array_bytes(const Image& image, CArrayLayout layout) {
    std::string bytes;
    if (layout == CArrayLayout::Pages) {
        // Rounded up, so 10 rows take 2 pages and the unused low rows of the last page stay 0.
        int pages = (image.height() + 7) / 8;
        bytes.assign(static_cast<size_t>(pages) * image.width(), '\0');
        // In an image 20 wide, pixel (3, 9) sets bit 1 of byte 1 * 20 + 3 = 23.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.get(x, y)) bytes[static_cast<size_t>(y / 8) * image.width() + x] |= static_cast<char>(1 << (y % 8));
        return bytes;
    }
    bytes.reserve(static_cast<size_t>(image.stride()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.row(y);
        for (int i = 0; i < image.stride(); ++i)
            bytes += static_cast<char>(layout == CArrayLayout::RowsMsbFirst ? row[i] : reversed(row[i]));
    }
    return bytes;
}

void write_hex_lines(FILE* stream, const std::string& bytes, const char* indent) {
    constexpr size_t PER_LINE = 12;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % PER_LINE == 0) std::fputs(indent, stream);
        // The cast stops a signed char from being widened with its sign, which would print 0x80 as
        // 0xffffff80.
        std::fprintf(stream, "0x%02x", static_cast<uint8_t>(bytes[i]));
        // Leaves the last line without a comma or a newline; `write_c_array` supplies the newline
        // before the closing brace.
        if (i + 1 == bytes.size()) break;
        std::fputs(i % PER_LINE == PER_LINE - 1 ? ",\n" : ", ", stream);
    }
}

bool write_c_array(FILE* stream, const Image& image, const char* name, CArrayLayout layout) {
    if (image.empty()) return false;
    const char* words = layout == CArrayLayout::RowsMsbFirst ? "rows of 8 pixels a byte, most significant bit leftmost"
                        : layout == CArrayLayout::RowsLsbFirst ? "rows of 8 pixels a byte, least significant bit leftmost"
                                                               : "pages of 8 rows, a byte a column, least significant bit on top";
    std::fprintf(stream, "/* %s: %d x %d pixels, %s */\n", name, image.width(), image.height(), words);
    std::fprintf(stream, "#define %s_WIDTH %d\n#define %s_HEIGHT %d\n", name, image.width(), name, image.height());
    std::fprintf(stream, "static const unsigned char %s[] = {\n", name);
    write_hex_lines(stream, c_array_bytes(image, layout), "    ");
    std::fputs("\n};\n", stream);
    return true;
}
