// Writing and reading GROB text files.
#include "formats/grob_format.h"

#include <cerrno>
#include <cstring>

#include "formats/grob_binary.h"
#include "platform/dos_files.h"

static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

void write_grob(FILE* stream, ImageSize size, const uint8_t* cells) {
    std::fwrite(GROB_PREAMBLE, 1, GROB_PREAMBLE_BYTES, stream);
    std::fprintf(stream, "%-d %-d ", size.width, size.height);
    int groups = ((size.width + 3) / 4 + 1) / 2;
    for (int r = 0; r < size.height; ++r) {
        for (int g = 0; g < groups; ++g) {
            int c = 8 * g;
            for (int half = 0; half < 2; ++half) {
                int digit = 0;
                for (int bit = 0; bit < 4; ++bit) {
                    int column = c + 4 * half + bit;
                    if (column < size.width && cells[r * size.width + column] != GRID_COLOUR) digit |= 1 << bit;
                }
                std::fputc(HEX_DIGITS[digit], stream);  // what "%X" writes, one call cheaper
            }
        }
    }
}

uint8_t grob_nibble(int ch) {
    int d = ch - 48;
    if (static_cast<int8_t>(d) > 16) d = ch - 55;
    return static_cast<uint8_t>(d & 0x0F);
}

namespace {

bool is_separator(int ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\0'; }

// The header's characters, counted: past GROB_MAX_HEADER_BYTES the stream gives only EOF, so
// that no endless run of separators or header line (a device, a huge sparse file) is read.
struct HeaderReader {
    FILE* file;
    long used = 0;
    int get() {
        if (used >= GROB_MAX_HEADER_BYTES) {
            ++used;  // past the bound: what follows is not a GROB header
            return EOF;
        }
        ++used;
        return std::fgetc(file);
    }
    bool too_long() const { return used > GROB_MAX_HEADER_BYTES; }
};

int skip_separators(HeaderReader& in) {
    int ch;
    do {
        ch = in.get();
    } while (ch != EOF && is_separator(ch));
    return ch;
}

// A decimal number of at most GROB_MAX_SIDE whose first digit is ch; -1 when there is none.
long read_side(HeaderReader& in, int& ch) {
    if (ch < '0' || ch > '9') return -1;
    long value = 0;
    while (ch >= '0' && ch <= '9') {
        value = value * 10 + (ch - '0');
        if (value > GROB_MAX_SIDE) return -1;
        ch = in.get();
    }
    return value;
}

bool matches(HeaderReader& in, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (in.get() != static_cast<unsigned char>(*p)) return false;
    }
    return true;
}

// Reads the header: an optional "%%HP:" line, the keyword and the two numbers, leaving
// the stream at the first data character. False for anything that is not a GROB header,
// a header longer than GROB_MAX_HEADER_BYTES included.
bool read_header(FILE* file, ImageSize& size) {
    HeaderReader in{file};
    int ch = skip_separators(in);
    if (ch == '%') {
        if (!matches(in, "%HP:")) return false;
        do {
            ch = in.get();
        } while (ch != EOF && ch != '\n' && ch != '\r');
        if (ch == EOF) return false;
        ch = skip_separators(in);
    }
    if (ch != 'G' || !matches(in, "ROB")) return false;
    ch = skip_separators(in);
    long width = read_side(in, ch);
    if (width < 0 || !is_separator(ch)) return false;
    ch = skip_separators(in);
    long height = read_side(in, ch);
    if (height < 0 || (ch != EOF && !is_separator(ch))) return false;
    if (width * height > GROB_MAX_PIXELS) return false;
    if (ch != EOF) {
        ch = skip_separators(in);
        if (in.too_long()) return false;
        if (ch != EOF) std::ungetc(ch, file);
    }
    if (in.too_long()) return false;
    size.width = static_cast<int16_t>(width);
    size.height = static_cast<int16_t>(height);
    return true;
}

}  // namespace

FILE* open_image_file(const char* name, int16_t& failure) {
    errno = 0;
    FILE* file = dos_open(name, "rb");
    if (file != nullptr) return file;
    if (errno == EISDIR || errno == EINVAL) {
        failure = GROB_REFUSED;
    } else if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == 0) {
        failure = GROB_NOT_OPENED;
    } else {
        failure = GROB_UNREADABLE;
    }
    return nullptr;
}

namespace {

// The header of a text GROB or of a binary object, whichever the file holds.
bool read_any_header(FILE* file, ImageSize& size, bool& binary) {
    binary = skip_binary_grob_header(file);
    return binary ? read_binary_grob_size(file, size) : read_header(file, size);
}

}  // namespace

int16_t read_grob(const char* name, CellBuffer cells, ImageSize expected) {
    int16_t failure;
    FILE* file = open_image_file(name, failure);
    if (file == nullptr) return failure;
    ImageSize size;
    bool binary = false;
    if (!read_any_header(file, size, binary) ||
        size.width != expected.width || size.height != expected.height) {
        dos_close(file);
        return GROB_REFUSED;
    }
    if (binary) {
        read_binary_grob_rows(file, size, cells);
        dos_close(file);
        return 0;
    }
    int groups = ((size.width + 3) / 4 + 1) / 2;
    bool at_end = false;
    for (int r = 0; r < size.height; ++r) {
        for (int g = 0; g < groups; ++g) {
            for (int half = 0; half < 2; ++half) {
                int ch = at_end ? EOF : std::fgetc(file);
                if (ch == EOF) at_end = true;
                uint8_t nibble = at_end ? 0 : grob_nibble(ch);
                for (int bit = 0; bit < 4; ++bit) {
                    int column = 8 * g + 4 * half + bit;
                    if (column < size.width) {
                        cells[r * size.width + column] = (nibble >> bit) & 1 ? INK_COLOUR : GRID_COLOUR;
                    }
                }
            }
        }
    }
    dos_close(file);
    return 0;
}

int16_t probe_grob_size(const char* name, ImageSize* size) {
    int16_t failure;
    FILE* file = open_image_file(name, failure);
    if (file == nullptr) return failure;
    ImageSize stated;
    bool binary = false;
    bool ok = read_any_header(file, stated, binary);
    dos_close(file);
    if (!ok) return GROB_REFUSED;
    *size = stated;
    return 0;
}
