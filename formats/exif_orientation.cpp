// The orientation tag of the first image directory of a JPEG's EXIF data, in either byte order.
#include "formats/exif_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t ORIENTATION_TAG = 0x0112;
constexpr uint16_t SHORT_TYPE = 3;
constexpr size_t EXIF_HEADER_BYTES = 6;  // "Exif\0\0"

}  // namespace

int exif_orientation(const uint8_t* data, size_t count) {
    if (count < EXIF_HEADER_BYTES + 8 || std::memcmp(data, "Exif\0\0", EXIF_HEADER_BYTES) != 0) return 1;
    const uint8_t* tiff = data + EXIF_HEADER_BYTES;
    size_t size = count - EXIF_HEADER_BYTES;
    bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](size_t at) -> uint32_t { return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]; };
    auto u32 = [&](size_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
    if (u16(2) != 42) return 1;
    size_t directory = u32(4);
    if (directory > size - 2) return 1;
    size_t entries = u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        size_t entry = directory + 2 + i * 12;
        if (entry > size - 12) return 1;
        if (u16(entry) != ORIENTATION_TAG) continue;
        if (u16(entry + 2) != SHORT_TYPE || u32(entry + 4) != 1) return 1;
        uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

void place_oriented_row(int orientation, long width, long height, long y, const uint16_t* row, GreyCanvas& canvas) {
    for (long x = 0; x < width; ++x) {
        long u = x, v = y;
        switch (orientation) {
            case 2: u = width - 1 - x; break;                          // mirrored left to right
            case 3: u = width - 1 - x, v = height - 1 - y; break;      // turned half round
            case 4: v = height - 1 - y; break;                         // mirrored top to bottom
            case 5: u = y, v = x; break;                               // mirrored along the main diagonal
            case 6: u = height - 1 - y, v = x; break;                  // to be turned a quarter clockwise
            case 7: u = height - 1 - y, v = width - 1 - x; break;      // mirrored along the other diagonal
            case 8: u = y, v = width - 1 - x; break;                   // to be turned a quarter anticlockwise
            default: break;
        }
        canvas.row(v)[u] = row[x];
    }
}
