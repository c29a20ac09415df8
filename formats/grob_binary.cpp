// Reading the calculator's binary GROB objects: a header, four 20-bit fields, packed rows.
#include "formats/grob_binary.h"

#include <cstring>

#include "formats/grob_format.h"

namespace {

constexpr int HEADER_BYTES = 8;
constexpr int FIELD_BYTES = 10;  // four fields of five nibbles
constexpr long SIZE_FIELDS_NIBBLES = 15;  // length, height and width

bool is_letter(unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

}  // namespace

bool skip_binary_grob_header(FILE* file) {
    unsigned char header[HEADER_BYTES];
    bool binary = std::fread(header, 1, HEADER_BYTES, file) == HEADER_BYTES &&
                  (std::memcmp(header, "HPHP48-", 7) == 0 || std::memcmp(header, "HPHP49-", 7) == 0) &&
                  is_letter(header[7]);
    if (!binary) std::rewind(file);
    return binary;
}

bool read_binary_grob_size(FILE* file, ImageSize& size) {
    unsigned char bytes[FIELD_BYTES];
    if (std::fread(bytes, 1, FIELD_BYTES, file) != FIELD_BYTES) return false;
    // Nibbles run low first, in each byte and in each field.
    long fields[4] = {};
    for (int n = 0; n < 2 * FIELD_BYTES; ++n) {
        long nibble = n % 2 == 0 ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4;
        fields[n / 5] |= nibble << (4 * (n % 5));
    }
    long prologue = fields[0], length = fields[1], height = fields[2], width = fields[3];
    if (prologue != GROB_PROLOGUE) return false;
    if (width > GROB_MAX_SIDE || height > GROB_MAX_SIDE || width * height > GROB_MAX_PIXELS) return false;
    if (length != SIZE_FIELDS_NIBBLES + 2 * ((width + 7) / 8) * height) return false;
    size.width = static_cast<int16_t>(width);
    size.height = static_cast<int16_t>(height);
    return true;
}

void read_binary_grob_rows(FILE* file, ImageSize size, CellBuffer cells) {
    int row_bytes = (size.width + 7) / 8;
    bool at_end = false;
    for (int r = 0; r < size.height; ++r) {
        for (int b = 0; b < row_bytes; ++b) {
            int ch = at_end ? EOF : std::fgetc(file);
            if (ch == EOF) at_end = true;
            int bits = at_end ? 0 : ch;
            for (int bit = 0; bit < 8; ++bit) {
                int column = 8 * b + bit;
                if (column < size.width) cells[r * size.width + column] = (bits >> bit) & 1 ? INK_COLOUR : GRID_COLOUR;
            }
        }
    }
}
