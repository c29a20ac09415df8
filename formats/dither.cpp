// The one-bit methods beside grey_image's threshold and Floyd-Steinberg: Atkinson's error
// diffusion and Bayer's ordered matrices, with brightness and contrast applied first.
#include "formats/dither.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int BAYER4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The 8 x 8 matrix from the 4 x 4 one: each cell becomes four, 4 x M4 + {0, 2, 3, 1}.
int bayer8(int x, int y) {
    static constexpr int QUARTER[2][2] = {{0, 2}, {3, 1}};
    return 4 * BAYER4[y % 4][x % 4] + QUARTER[(y / 4) % 2][(x / 4) % 2];
}

bool ordered(const GreyImage& grey, int size, bool invert, Image& image) {
    double cells = static_cast<double>(size) * size;
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            int rank = size == 4 ? BAYER4[y % 4][x % 4] : bayer8(x, y);
            double level = (rank + 0.5) / cells * GREY_WHITE;
            bool set = grey.grey[static_cast<size_t>(y) * grey.width + x] < level;
            if (set != invert) image.set(x, y, true);
        }
    }
    return true;
}

// Atkinson: an eighth of the error to each of the two pixels right, the three below (left,
// under, right) and the one two rows down; the other quarter is let go, which keeps light
// and dark areas clean. Three rows of pending error with two spare columns at each end.
bool atkinson(const GreyImage& grey, double threshold_percent, bool invert, Image& image) {
    int width = grey.width;
    double threshold = threshold_percent / 100.0 * GREY_WHITE;
    std::vector<double> rows[3];
    for (auto& r : rows) r.assign(width + 4, 0.0);
    for (int y = 0; y < grey.height; ++y) {
        std::vector<double>& here = rows[y % 3];
        std::vector<double>& next = rows[(y + 1) % 3];
        std::vector<double>& after = rows[(y + 2) % 3];
        for (int x = 0; x < width; ++x) {
            double value = grey.grey[static_cast<size_t>(y) * width + x] + here[x + 2];
            bool set = value < threshold;
            if (set != invert) image.set(x, y, true);
            double share = (value - (set ? 0.0 : GREY_WHITE)) / 8;
            here[x + 3] += share;
            here[x + 4] += share;
            next[x + 1] += share;
            next[x + 2] += share;
            next[x + 3] += share;
            after[x + 2] += share;
        }
        std::fill(here.begin(), here.end(), 0.0);
    }
    return true;
}

}  // namespace

const char* dither_method_name(DitherMethod method) {
    switch (method) {
        case DitherMethod::FloydSteinberg: return "Floyd-Steinberg";
        case DitherMethod::Atkinson: return "Atkinson";
        case DitherMethod::Bayer4: return "ordered 4 x 4";
        case DitherMethod::Bayer8: return "ordered 8 x 8";
        case DitherMethod::Threshold: return "threshold";
    }
    return "";
}

double toned_grey(double value, double brightness_percent, double contrast_percent) {
    if (brightness_percent == 50 && contrast_percent == 100) return value;
    double middle = GREY_WHITE / 2.0;
    double toned = middle + (value - middle) * contrast_percent / 100 + (brightness_percent - 50) / 50 * GREY_WHITE;
    return std::clamp(toned, 0.0, static_cast<double>(GREY_WHITE));
}

bool dither_grey(const GreyImage& grey, const ToneOptions& tone, Image& image) {
    const GreyImage* source = &grey;
    GreyImage toned;
    if (tone.brightness_percent != 50 || tone.contrast_percent != 100) {
        toned.width = grey.width;
        toned.height = grey.height;
        toned.grey.resize(grey.grey.size());
        for (size_t i = 0; i < grey.grey.size(); ++i) {
            toned.grey[i] = toned_grey(grey.grey[i], tone.brightness_percent, tone.contrast_percent);
        }
        source = &toned;
    }
    switch (tone.method) {
        case DitherMethod::FloydSteinberg:
        case DitherMethod::Threshold:
            return grey_to_image(*source, tone.threshold_percent, tone.method == DitherMethod::FloydSteinberg,
                                 tone.invert, image);
        default: break;
    }
    if (source->width == 0 || source->height == 0) {
        image = Image();
        return true;
    }
    if (!image.create(source->width, source->height)) return false;
    if (tone.method == DitherMethod::Atkinson) return atkinson(*source, tone.threshold_percent, tone.invert, image);
    return ordered(*source, tone.method == DitherMethod::Bayer4 ? 4 : 8, tone.invert, image);
}
