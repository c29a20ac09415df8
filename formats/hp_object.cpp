// The calculator's binary GROB object: a header and the object's nibbles, two to a byte, the
// low nibble first.
#include "formats/hp_object.h"

#include <cstdint>
#include <vector>

#include "formats/grob_binary.h"

namespace {

constexpr long SIZE_FIELDS_NIBBLES = 15;  // the length, height and width fields

// Bit 7 of an Image's byte is its leftmost pixel; bit 0 of the object's is.
uint8_t reversed(uint8_t byte) {
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1 << bit)) out = static_cast<uint8_t>(out | 0x80 >> bit);
    return out;
}

long object_length(const Image& image) {
    return SIZE_FIELDS_NIBBLES + 2L * image.stride() * image.height();
}

}  // namespace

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
