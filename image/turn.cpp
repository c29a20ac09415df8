// Turning by any angle: exact quarter turns, or enlarge, turn and reduce by majority.
#include "image/turn.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "image/transform.h"

namespace {

// One byte a pixel (0 or 1), for the enlarged image the turn samples.
struct ByteGrid {
    std::unique_ptr<uint8_t[]> cells;
    int width = 0;
    int height = 0;

    bool create(int w, int h) {
        cells.reset(new (std::nothrow) uint8_t[static_cast<size_t>(w) * h]());
        if (!cells) return false;
        width = w;
        height = h;
        return true;
    }
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : cells[static_cast<size_t>(y) * width + x];
    }
    uint8_t& at_ref(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
};

// Scale2x (EPX): each pixel becomes 2 x 2, a quarter taking its neighbours' value where two
// neighbours meet at that corner, so diagonal edges stay lines instead of steps.
bool scale2x(const ByteGrid& from, ByteGrid& to) {
    if (!to.create(from.width * 2, from.height * 2)) return false;
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x) {
            const uint8_t p = from.at(x, y);
            const uint8_t a = from.at(x, y - 1), b = from.at(x + 1, y), c = from.at(x - 1, y), d = from.at(x, y + 1);
            to.at_ref(2 * x, 2 * y) = c == a && c != d && a != b ? a : p;
            to.at_ref(2 * x + 1, 2 * y) = a == b && a != c && b != d ? b : p;
            to.at_ref(2 * x, 2 * y + 1) = d == c && d != b && c != a ? c : p;
            to.at_ref(2 * x + 1, 2 * y + 1) = b == d && b != a && d != c ? d : p;
        }
    return true;
}

// The enlarged image to sample: four times each way, or twice for the largest images.
bool enlarged(const Image& image, ByteGrid& out, int& factor) {
    ByteGrid base;
    if (!base.create(image.width(), image.height())) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) base.at_ref(x, y) = image.get(x, y);
    ByteGrid twice;
    if (!scale2x(base, twice)) return false;
    if (static_cast<long>(image.width()) * image.height() > (1L << 20)) {
        factor = 2;
        out = std::move(twice);
        return true;
    }
    factor = 4;
    return scale2x(twice, out);
}

// A turned side's length, with a hair's breadth given for rounding so that 12.0000001
// does not become 13.
int turned_side(double a, double b) { return std::max(1, static_cast<int>(std::ceil(a + b - 1e-6))); }

}  // namespace

bool turn_by_degrees(Image& image, double degrees) {
    if (!std::isfinite(degrees)) return false;
    if (image.empty()) return true;
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0) turn += 360.0;
    const double quarters = turn / 90.0;
    const double nearest = std::round(quarters);
    if (std::fabs(quarters - nearest) < 1e-9) {
        Image turned;
        if (!turned.assign(image)) return false;
        for (int i = 0; i < static_cast<int>(nearest) % 4; ++i)
            if (!turn_clockwise(turned)) return false;
        image = std::move(turned);
        return true;
    }

    const double radians = turn * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const int w = image.width(), h = image.height();
    const int out_w = turned_side(w * std::fabs(c), h * std::fabs(s));
    const int out_h = turned_side(w * std::fabs(s), h * std::fabs(c));
    Image turned;
    if (!Image::fits(out_w, out_h) || !turned.create(out_w, out_h)) return false;
    ByteGrid big;
    int factor = 1;
    if (!enlarged(image, big, factor)) return false;

    // Each pixel of the result looks at factor x factor points of itself, turned back onto
    // the enlarged image, and is set where at least half of them land on ink.
    const int samples = factor * factor;
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x) {
            int ink = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const double dx = x + (i + 0.5) / factor - out_w / 2.0;
                    const double dy = y + (j + 0.5) / factor - out_h / 2.0;
                    const double sx = (dx * c + dy * s + w / 2.0) * factor;
                    const double sy = (-dx * s + dy * c + h / 2.0) * factor;
                    ink += big.at(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
                }
            if (2 * ink >= samples) turned.set(x, y, true);
        }
    image = std::move(turned);
    return true;
}
