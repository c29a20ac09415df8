// The calculator's binary GROB objects, read and written: a header, four 20-bit fields
// (five nibbles each, two nibbles a byte, the low one first), packed rows.
#include "formats/grob_binary.h"

#include <array>
#include <cstring>
#include <vector>

#include "formats/grob_format.h"

namespace {

constexpr int FIELD_BYTES = 10;  // four fields of five nibbles
// The length field counts itself and what follows it, but not the prologue.
constexpr long SIZE_FIELDS_NIBBLES = 15;  // length, height and width

// Each byte with its bits in the other order.
constexpr auto BIT_REVERSED = [] {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit) reversed |= ((byte >> bit) & 1) << (7 - bit);
        table[byte] = static_cast<uint8_t>(reversed);
    }
    return table;
}();

bool is_letter(unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

bool sniff_binary_grob(const uint8_t* first, size_t count) {
    return count >= BINARY_GROB_HEADER_BYTES && is_binary_grob_header(first);
}

// A binary object from the file's start: its header, the size fields, then the rows.
int16_t read_binary_grob(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    uint8_t header[BINARY_GROB_HEADER_BYTES];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return std::ferror(file) ? GROB_UNREADABLE : GROB_REFUSED;
    long width = 0, height = 0;
    if (!read_binary_grob_size(file, width, height)) return std::ferror(file) ? GROB_UNREADABLE : GROB_REFUSED;
    facts.width = width;
    facts.height = height;
    if (receiver == nullptr) return 0;
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    return read_binary_grob_rows(file, width, height, *receiver);
}

// Bit 7 of an Image's byte is its leftmost pixel; bit 0 of the object's is.
uint8_t reversed(uint8_t byte) {
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1 << bit)) out = static_cast<uint8_t>(out | 0x80 >> bit);
    return out;
}

long object_length(long width, long height) { return SIZE_FIELDS_NIBBLES + 2 * ((width + 7) / 8) * height; }
long object_length(const Image& image) { return object_length(image.width(), image.height()); }

bool encode(FILE* out, const Image& image, const WriteOptions& options) {
    return write_hp_object(out, image, options.model);
}

std::unique_ptr<RowWriter> start_hp_object(FILE* out, long width, long height, const WriteOptions& options) {
    if (object_length(width, height) > HP_OBJECT_MAX_LENGTH) return nullptr;
    return start_whole_image_writer(out, width, height, options, encode);
}

}  // namespace

// Binary objects come from the calculator (a backup, a binary transfer) under any name; Veldor
// keeps a received GROB as a ".GRO" file, and saves this form under ".HP".
const ImageFormat BINARY_GROB_FORMAT = {
    .kind = ImageKind::BinaryGrob,
    .name = "the calculator's binary object",
    .variant = "binary",
    .extensions = {".HP", ".GRO"},
    .sniff = sniff_binary_grob,
    .read = read_binary_grob,
    .write = start_hp_object,
    .options = WRITE_MODEL,
    .grob = true,
    .sendable = false,
};

bool is_binary_grob_header(const uint8_t header[BINARY_GROB_HEADER_BYTES]) {
    return (std::memcmp(header, "HPHP48-", 7) == 0 || std::memcmp(header, "HPHP49-", 7) == 0) && is_letter(header[7]);
}

bool read_binary_grob_size(FILE* file, long& width, long& height) {
    unsigned char bytes[FIELD_BYTES];
    if (std::fread(bytes, 1, FIELD_BYTES, file) != FIELD_BYTES) return false;
    // Nibbles run low first, in each byte and in each field.
    long fields[4] = {};
    // Nibble n belongs to field n / 5 at bit 4 * (n % 5). The bytes 1E 2B 00 give E, 1, B, 2, 0,
    // so field 0 becomes 0x02B1E, and the high half of the third byte already starts the length.
    for (int n = 0; n < 2 * FIELD_BYTES; ++n) {
        long nibble = n % 2 == 0 ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4;
        fields[n / 5] |= nibble << (4 * (n % 5));
    }
    long prologue = fields[0], length = fields[1], h = fields[2], w = fields[3];
    if (prologue != GROB_PROLOGUE) return false;
    // The sides are checked first, which keeps w * h small enough for a 32-bit long.
    if (w > GROB_MAX_SIDE || h > GROB_MAX_SIDE || w * h > GROB_MAX_PIXELS) return false;
    // Rows are padded to whole bytes: 131 x 64 takes 17 bytes or 34 nibbles a row, so the length
    // must be 15 + 34 * 64 = 2191.
    if (length != SIZE_FIELDS_NIBBLES + 2 * ((w + 7) / 8) * h) return false;
    width = w;
    height = h;
    return true;
}

int16_t read_binary_grob_rows(FILE* file, long width, long height, const GreyRowReceiver& receiver) {
    if (width <= 0 || height <= 0) return 0;
    long row_bytes = bit_row_bytes(width);
    std::vector<uint8_t> packed(row_bytes);
    std::vector<uint16_t> grey(receiver.bits == nullptr ? static_cast<size_t>(row_bytes) * 8 : 0);
    bool at_end = false;
    for (long r = 0; r < height; ++r) {
        size_t got = at_end ? 0 : std::fread(packed.data(), 1, packed.size(), file);
        if (got < packed.size()) {
            if (std::ferror(file)) return GROB_UNREADABLE;
            at_end = true;
            std::memset(packed.data() + got, 0, packed.size() - got);
        }
        if (receiver.bits != nullptr) {
            // The object's leftmost pixel is bit 0; a row handed on has it in the top bit.
            for (uint8_t& byte : packed) byte = BIT_REVERSED[byte];
            clear_row_tail(packed.data(), width);
            receiver.bits(receiver.context, r, packed.data());
        } else {
            for (long x = 0; x < 8 * row_bytes; ++x) grey[x] = (packed[x / 8] >> (x % 8)) & 1 ? 0 : GREY_WHITE;
            receiver.row(receiver.context, r, grey.data());
        }
    }
    return 0;
}

bool fits_hp_object(const Image& image) { return object_length(image) <= HP_OBJECT_MAX_LENGTH; }

bool write_hp_object(FILE* stream, const Image& image, CalculatorModel model) {
    if (!fits_hp_object(image)) return false;
    std::fputs(model == CalculatorModel::Hp48 ? "HPHP48-X" : "HPHP49-C", stream);
    // Four fields of five nibbles are twenty nibbles, ten whole bytes.
    const long fields[4] = {GROB_PROLOGUE, object_length(image), image.height(), image.width()};
    uint8_t head[10] = {};
    for (int n = 0; n < 20; ++n) {
        auto nibble = static_cast<uint8_t>((fields[n / 5] >> (4 * (n % 5))) & 0xF);
        head[n / 2] = static_cast<uint8_t>(head[n / 2] | (n % 2 == 0 ? nibble : nibble << 4));
    }
    std::fwrite(head, 1, sizeof head, stream);
    std::vector<uint8_t> row(static_cast<size_t>(image.stride()));
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* bits = image.row(y);
        for (int i = 0; i < image.stride(); ++i) row[i] = reversed(bits[i]);
        std::fwrite(row.data(), 1, row.size(), stream);
    }
    return true;
}

CalculatorModel hp_object_model(const uint8_t* first, size_t count) {
    return count >= 7 && std::memcmp(first, "HPHP49-", 7) == 0 ? CalculatorModel::Hp49 : CalculatorModel::Hp48;
}
