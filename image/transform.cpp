// Mirrors, quarter turns and inversion of a one-bit image.
#include "image/transform.h"

#include <algorithm>
#include <cstdint>

namespace {

// The byte with its eight bits in the opposite order.
uint8_t reversed_bits(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// Keeps the bits past the width in a row's last byte clear, as the image promises.
uint8_t last_byte_mask(int width) {
    const int used = width & 7;
    return used == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - used));
}

}  // namespace

void mirror_left_right(Image& image) {
    const int width = image.width();
    const int stride = image.stride();
    // Reversing the bytes and their bits mirrors the whole padded row; the padding then
    // sits at the left, so the row is shifted left by its size.
    const int shift = stride * 8 - width;
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.row(y);
        std::reverse(row, row + stride);
        for (int i = 0; i < stride; ++i) row[i] = reversed_bits(row[i]);
        if (shift == 0) continue;
        for (int i = 0; i < stride; ++i) {
            const uint8_t next = i + 1 < stride ? row[i + 1] : 0;
            row[i] = static_cast<uint8_t>(row[i] << shift | next >> (8 - shift));
        }
    }
}

void flip_top_bottom(Image& image) {
    const int stride = image.stride();
    for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.row(top), image.row(top) + stride, image.row(bottom));
    }
}

bool turn_clockwise(Image& image) {
    if (image.empty()) return true;
    const int width = image.width();
    const int height = image.height();
    Image turned;
    if (!turned.create(height, width)) return false;
    // The pixel at (x, y) goes to (height - 1 - y, x).
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image.row(y);
        const int to_x = height - 1 - y;
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (to_x & 7));
        for (int x = 0; x < width; ++x) {
            if ((row[x >> 3] >> (7 - (x & 7))) & 1) turned.row(x)[to_x >> 3] |= bit;
        }
    }
    image = std::move(turned);
    return true;
}

void invert(Image& image) {
    if (image.empty()) return;
    const int stride = image.stride();
    const uint8_t mask = last_byte_mask(image.width());
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* row = image.row(y);
        for (int i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        row[stride - 1] &= mask;
    }
}
