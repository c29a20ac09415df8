// The one-bit methods, a row at a time.
#include "formats/row_dither.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "formats/image_rows.h"

namespace {

constexpr int BAYER4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The 8 x 8 matrix from the 4 x 4 one: each cell becomes four, 4 x M4 + {0, 2, 3, 1}.
int bayer8(int x, int y) {
    static constexpr int QUARTER[2][2] = {{0, 2}, {3, 1}};
    return 4 * BAYER4[y % 4][x % 4] + QUARTER[(y / 4) % 2][(x / 4) % 2];
}

}  // namespace

double toned_grey(double value, double brightness_percent, double contrast_percent) {
    if (brightness_percent == 50 && contrast_percent == 100) return value;
    double middle = GREY_WHITE / 2.0;
    double toned = middle + (value - middle) * contrast_percent / 100 + (brightness_percent - 50) / 50 * GREY_WHITE;
    return std::clamp(toned, 0.0, static_cast<double>(GREY_WHITE));
}

void RowDither::start(int width, const ToneOptions& tone) {
    width_ = width;
    y_ = 0;
    tone_ = tone;
    toned_ = tone.brightness_percent != 50 || tone.contrast_percent != 100;
    threshold_ = tone.threshold_percent / 100.0 * GREY_WHITE;
    // A whole grey value is below the threshold exactly when it is below this.
    whole_threshold_ = std::ceil(threshold_);
    int rows = tone.method == DitherMethod::FloydSteinberg ? 2 : tone.method == DitherMethod::Atkinson ? 3 : 0;
    for (int i = 0; i < 3; ++i) error_[i].assign(i < rows ? width + 4 : 0, 0.0);
}

void RowDither::row(const double* grey, uint8_t* bits) { dither_row(grey, bits); }
void RowDither::row(const uint16_t* grey, uint8_t* bits) { dither_row(grey, bits); }

template <class Grey>
void RowDither::dither_row(const Grey* grey, uint8_t* bits) {
    std::memset(bits, 0, (static_cast<size_t>(width_) + 7) / 8);
    auto value_at = [&](int x) -> double {
        return toned_ ? toned_grey(grey[x], tone_.brightness_percent, tone_.contrast_percent) : grey[x];
    };
    auto mark = [&](int x, bool set) {
        if (set != tone_.invert) bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    };
    const int y = static_cast<int>(y_++ & 0x7FFFFFFF);
    switch (tone_.method) {
    case DitherMethod::Threshold:
        for (int x = 0; x < width_; ++x) {
            if constexpr (std::is_integral_v<Grey>) {
                if (!toned_) {
                    mark(x, grey[x] < whole_threshold_);
                    continue;
                }
            }
            mark(x, value_at(x) < threshold_);
        }
        break;
    case DitherMethod::FloydSteinberg: {
        // Each pixel's error goes 7/16 right, 3/16 down-left, 5/16 down and 1/16 down-right:
        // two rows of pending error, with spare columns at each end.
        std::vector<double>& here = error_[0];
        std::vector<double>& below = error_[1];
        for (int x = 0; x < width_; ++x) {
            double value = value_at(x) + here[x + 1];
            bool set = value < threshold_;
            mark(x, set);
            double error = value - (set ? 0.0 : GREY_WHITE);
            here[x + 2] += error * 7 / 16;
            below[x] += error * 3 / 16;
            below[x + 1] += error * 5 / 16;
            below[x + 2] += error * 1 / 16;
        }
        std::swap(here, below);
        std::fill(below.begin(), below.end(), 0.0);
        break;
    }
    case DitherMethod::Atkinson: {
        // An eighth of the error to each of the two pixels right, the three below (left,
        // under, right) and the one two rows down; the other quarter is let go, which keeps
        // light and dark areas clean. Three rows of pending error with two spare columns at
        // each end.
        std::vector<double>& here = error_[0];
        std::vector<double>& next = error_[1];
        std::vector<double>& after = error_[2];
        for (int x = 0; x < width_; ++x) {
            double value = value_at(x) + here[x + 2];
            bool set = value < threshold_;
            mark(x, set);
            double share = (value - (set ? 0.0 : GREY_WHITE)) / 8;
            here[x + 3] += share;
            here[x + 4] += share;
            next[x + 1] += share;
            next[x + 2] += share;
            next[x + 3] += share;
            after[x + 2] += share;
        }
        std::fill(here.begin(), here.end(), 0.0);
        std::rotate(error_, error_ + 1, error_ + 3);
        break;
    }
    case DitherMethod::Bayer4:
    case DitherMethod::Bayer8: {
        const int size = tone_.method == DitherMethod::Bayer4 ? 4 : 8;
        const double cells = static_cast<double>(size) * size;
        for (int x = 0; x < width_; ++x) {
            int rank = size == 4 ? BAYER4[y % 4][x % 4] : bayer8(x, y);
            double level = (rank + 0.5) / cells * GREY_WHITE;
            mark(x, value_at(x) < level);
        }
        break;
    }
    }
}
