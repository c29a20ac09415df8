// The sixteen 8 x 8 patterns: made once from the ordered dither's thresholds and the hatches.
#include "image/pattern.h"

#include <array>

namespace {

using PatternRows = std::array<uint8_t, 8>;

// The 8 x 8 ordered dither's thresholds 0..63: each 2 x 2 step splits a cell's rank into
// four, so every grey step spreads its ink as evenly as the grid allows.
int dither_threshold(int x, int y) {
    int threshold = 0;
    for (int bit = 0; bit < 3; ++bit) {
        const int bx = (x >> bit) & 1;
        const int by = (y >> bit) & 1;
        const int rank = bx == by ? (bx == 0 ? 0 : 1) : (bx == 1 ? 2 : 3);
        threshold += rank << (2 * (2 - bit));
    }
    return threshold;
}

PatternRows pattern_of(bool (*ink)(int x, int y, int step), int step) {
    PatternRows rows{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (ink(x, y, step)) rows[y] = static_cast<uint8_t>(rows[y] | (0x80 >> x));
    return rows;
}

std::array<PatternRows, PATTERN_COUNT> make_patterns() {
    std::array<PatternRows, PATTERN_COUNT> all{};
    int i = 0;
    all[i++] = pattern_of([](int, int, int) { return true; }, 0);
    for (int step = 1; step <= GREY_STEPS; ++step)
        all[i++] = pattern_of([](int x, int y, int s) { return dither_threshold(x, y) < 4 * s; }, step);
    all[i++] = pattern_of([](int, int y, int) { return y % 2 == 0; }, 0);
    all[i++] = pattern_of([](int x, int, int) { return x % 2 == 0; }, 0);
    all[i++] = pattern_of([](int x, int y, int) { return (x - y + 8) % 4 == 0; }, 0);
    all[i++] = pattern_of([](int x, int y, int) { return (x + y) % 4 == 3; }, 0);
    return all;
}

const std::array<PatternRows, PATTERN_COUNT>& patterns() {
    static const std::array<PatternRows, PATTERN_COUNT> all = make_patterns();
    return all;
}

}  // namespace

const uint8_t* pattern_rows(int pattern) {
    const int index = pattern >= 0 && pattern < PATTERN_COUNT ? pattern : SOLID_PATTERN;
    return patterns()[index].data();
}

int next_pattern(int pattern) { return (pattern + 1) % PATTERN_COUNT; }

int previous_pattern(int pattern) { return (pattern + PATTERN_COUNT - 1) % PATTERN_COUNT; }

void mask_by_pattern(Image& shape, int x, int y, int pattern) {
    if (pattern == SOLID_PATTERN) return;
    const uint8_t* rows = pattern_rows(pattern);
    for (int sy = 0; sy < shape.height(); ++sy) {
        const uint8_t pattern_row = rows[(y + sy) & 7];
        uint8_t* row = shape.row(sy);
        for (int byte = 0; byte < shape.stride(); ++byte) {
            // The pattern's row turned so that its bit for the byte's first pixel comes first.
            const int shift = (x + byte * 8) & 7;
            const uint8_t turned = static_cast<uint8_t>(pattern_row << shift | pattern_row >> ((8 - shift) & 7));
            row[byte] &= shift == 0 ? pattern_row : turned;
        }
    }
}
