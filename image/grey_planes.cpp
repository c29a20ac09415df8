/*
 * Maps a pixel's grey level to bits in stacked planes and back, and levels to 8-bit shades and
 * back; the pixel functions step one plane's height down the image per bit.
 */
#include "image/grey_planes.h"

int grey_planes_for_levels(int levels) {
    switch (levels) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

int grey_level(const Image& stacked, int planes, int x, int y) {
    if (planes < 1) return 0;
    const int height = stacked.height() / planes;
    // A row past the plane's height would land in the plane below, so it is refused here.
    if (y < 0 || y >= height) return 0;
    int level = 0;
    for (int plane = 0; plane < planes; ++plane) level = (level << 1) | (stacked.get(x, y + plane * height) ? 1 : 0);
    return level;
}

void set_grey_level(Image& stacked, int planes, int x, int y, int level) {
    if (planes < 1) return;
    const int height = stacked.height() / planes;
    if (y < 0 || y >= height) return;
    for (int plane = 0; plane < planes; ++plane) {
        const int bit = planes - 1 - plane;
        stacked.set(x, y + plane * height, (level >> bit) & 1);
    }
}

uint8_t grey_shade(int level, int levels) {
    const int top = levels - 1;
    if (top < 1) return 255;
    if (level < 0) level = 0;
    if (level > top) level = top;
    // Adding half the divisor rounds to nearest: level 1 of 8 gives (1530 + 3) / 7 = 219.
    return static_cast<uint8_t>((255 * (top - level) + top / 2) / top);
}

int grey_level_of_shade(int shade, int levels) {
    int best = 0;
    int best_distance = 1 << 30;
    for (int level = 0; level < levels; ++level) {
        const int distance = shade - grey_shade(level, levels);
        const int magnitude = distance < 0 ? -distance : distance;
        // A tie keeps the lower, lighter level: with 8 levels, 237 lies 18 from both 255 and 219
        // and gives level 0.
        if (magnitude < best_distance) {
            best_distance = magnitude;
            best = level;
        }
    }
    return best;
}
