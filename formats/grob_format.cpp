// Writing and reading GROB text files.
#include "formats/grob_format.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// A digit's bit 0 is the leftmost of its four pixels; in an Image's byte the leftmost pixel
// is the top bit. This turns four pixels of a byte's half, leftmost first, into a digit.
constexpr uint8_t REVERSED_NIBBLE[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

bool is_separator(int ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\0'; }
bool is_white_space(int ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// The value of a hexadecimal digit in either letter case, or -1 for any other character.
int hex_value(int ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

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

bool upper_matches(HeaderReader& in, const char* text, bool any_case) {
    for (const char* p = text; *p != '\0'; ++p) {
        int ch = in.get();
        if (any_case && ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
        if (ch != static_cast<unsigned char>(*p)) return false;
    }
    return true;
}

}  // namespace

namespace {

// The text GROB's rows: two digits for each eight pixels, the row's last group padded clear.
class GrobTextWriter final : public RowWriter {
public:
    GrobTextWriter(FILE* out, long width) : out_(out), groups_((width + 7) / 8), line_(2 * groups_) {}

    void row(const uint8_t* bits) override {
        for (size_t g = 0; g < groups_; ++g) {
            line_[2 * g] = HEX_DIGITS[REVERSED_NIBBLE[bits[g] >> 4]];
            line_[2 * g + 1] = HEX_DIGITS[REVERSED_NIBBLE[bits[g] & 0x0F]];
        }
        if (!line_.empty()) std::fwrite(line_.data(), 1, line_.size(), out_);
    }

    bool finish() override { return !std::ferror(out_); }

private:
    FILE* out_;
    size_t groups_;
    std::vector<char> line_;
};

std::unique_ptr<RowWriter> start_grob_text(FILE* out, long width, long height, const WriteOptions&) {
    std::fwrite(GROB_PREAMBLE, 1, GROB_PREAMBLE_BYTES, out);
    std::fprintf(out, "%-ld %-ld ", width, height);
    return std::unique_ptr<RowWriter>(new (std::nothrow) GrobTextWriter(out, width));
}

constexpr uint8_t BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};

// A text GROB from the file's start, maybe saved by an editor that puts a byte-order mark first.
int16_t read_grob_text(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    uint8_t first[sizeof BYTE_ORDER_MARK];
    long start = std::ftell(file);
    size_t got = std::fread(first, 1, sizeof first, file);
    bool marked = got == sizeof first && std::memcmp(first, BYTE_ORDER_MARK, sizeof first) == 0;
    if (start < 0 || std::fseek(file, start + (marked ? sizeof BYTE_ORDER_MARK : 0), SEEK_SET) != 0) {
        return GROB_UNREADABLE;
    }
    long width = 0, height = 0;
    if (!read_grob_header(file, width, height)) return std::ferror(file) ? GROB_UNREADABLE : GROB_REFUSED;
    facts.width = width;
    facts.height = height;
    if (receiver == nullptr) return 0;
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    return read_grob_rows(file, width, height, *receiver);
}

}  // namespace

// Anything no other row takes is read as a text GROB, whose header then decides.
const ImageFormat TEXT_GROB_FORMAT = {
    .kind = ImageKind::TextGrob,
    .name = "a text GROB",
    .variant = "text",
    .extensions = {".GRO"},
    .sniff = nullptr,
    .read = read_grob_text,
    .write = start_grob_text,
    .options = 0,
    .grob = true,
    .sendable = true,
    .text = true,
};

void write_grob(FILE* stream, const Image& image, Rect area) { write_image_area(TEXT_GROB_FORMAT, stream, image, area); }

std::string grob_bytes(const Image& image, Rect area) {
    std::string bytes;
    image_area_bytes(TEXT_GROB_FORMAT, image, area, WriteOptions{}, bytes);
    return bytes;
}

bool read_grob_header(FILE* file, long& width, long& height) {
    HeaderReader in{file};
    int ch = skip_separators(in);
    if (ch == '%') {
        if (!upper_matches(in, "%HP:", true)) return false;
        do {
            ch = in.get();
        } while (ch != EOF && ch != '\n' && ch != '\r');
        if (ch == EOF) return false;
        ch = skip_separators(in);
    }
    if (ch != 'G' || !upper_matches(in, "ROB", false)) return false;
    ch = skip_separators(in);
    long w = read_side(in, ch);
    if (w < 0 || !is_separator(ch)) return false;
    ch = skip_separators(in);
    long h = read_side(in, ch);
    if (h < 0 || (ch != EOF && !is_separator(ch))) return false;
    if (w * h > GROB_MAX_PIXELS) return false;
    if (ch != EOF) {
        ch = skip_separators(in);
        if (in.too_long()) return false;
        if (ch != EOF) std::ungetc(ch, file);
    }
    if (in.too_long()) return false;
    width = w;
    height = h;
    return true;
}

int16_t read_grob_rows(FILE* file, long width, long height, const GreyRowReceiver& receiver) {
    if (width <= 0 || height <= 0) return 0;
    long digits_per_row = 2 * bit_row_bytes(width);
    // White space among the digits is bounded as the header is: a wrapped file has a line
    // break or two per row, not an endless run of blanks.
    long white_space_left = 2 * digits_per_row * height + GROB_MAX_HEADER_BYTES;
    std::vector<uint8_t> nibbles(static_cast<size_t>(digits_per_row));
    std::vector<uint16_t> grey(receiver.bits == nullptr ? static_cast<size_t>(digits_per_row) * 4 : 0);
    std::vector<uint8_t> bits(receiver.bits != nullptr ? static_cast<size_t>(digits_per_row / 2) : 0);
    bool at_end = false;
    for (long r = 0; r < height; ++r) {
        for (long d = 0; d < digits_per_row; ++d) {
            int nibble = 0;
            if (!at_end) {
                int ch = getc_unlocked(file);
                while (ch != EOF && is_white_space(ch)) {
                    if (--white_space_left < 0) return GROB_REFUSED;
                    ch = getc_unlocked(file);
                }
                if (ch == EOF) {
                    if (std::ferror(file)) return GROB_UNREADABLE;
                    at_end = true;
                } else {
                    nibble = hex_value(ch);
                    if (nibble < 0) return GROB_REFUSED;
                }
            }
            nibbles[d] = static_cast<uint8_t>(nibble);
        }
        if (receiver.bits != nullptr) {
            for (size_t b = 0; b < bits.size(); ++b) {
                bits[b] = static_cast<uint8_t>(REVERSED_NIBBLE[nibbles[2 * b]] << 4 | REVERSED_NIBBLE[nibbles[2 * b + 1]]);
            }
            clear_row_tail(bits.data(), width);
            receiver.bits(receiver.context, r, bits.data());
        } else {
            for (long d = 0; d < digits_per_row; ++d) {
                for (int bit = 0; bit < 4; ++bit) grey[4 * d + bit] = (nibbles[d] >> bit) & 1 ? 0 : GREY_WHITE;
            }
            receiver.row(receiver.context, r, grey.data());
        }
    }
    return 0;
}
