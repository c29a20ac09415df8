// The ellipse of a bounding box: one quarter of the curve found as a path of pixels, then
// mirrored about both centre lines.
#include "image/ellipse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

// A pixel of the quarter, counted outwards from the box's centre: column k (0 at the centre
// or, for an even width, just right of it) and row j (0 at or just below the centre).
struct QuarterPixel {
    int k, j;
};

// The nearest whole step to a distance from the centre, for a side whose centre falls on a
// pixel (offset 0) or between two (offset 0.5), kept within 0..last.
int nearest_step(double distance, double offset, int last) {
    const int step = static_cast<int>(std::floor(distance - offset + 0.5));
    return std::clamp(step, 0, last);
}

// The quarter's path of pixels from the top (k = 0) to the side (j = 0), and the outermost
// pixel of it in each row j: how far the outline reaches in that row, and so what the filled
// shape covers. False when the memory cannot be had.
bool quarter_path(int width, int height, std::unique_ptr<QuarterPixel[]>& path, int& path_length,
                  std::unique_ptr<int[]>& reach) {
    const int last_k = (width - 1) / 2;
    const int last_j = (height - 1) / 2;
    const double offset_x = width % 2 == 0 ? 0.5 : 0.0;
    const double offset_y = height % 2 == 0 ? 0.5 : 0.0;
    // The curve passes through the centres of the outermost pixels.
    const double rx = (width - 1) / 2.0;
    const double ry = (height - 1) / 2.0;

    // Every column's pixel nearest the curve vertically and every row's nearest horizontally:
    // together they follow the shallow and the steep parts alike.
    const int candidates = (last_k + 1) + (last_j + 1);
    std::unique_ptr<QuarterPixel[]> points(new (std::nothrow) QuarterPixel[candidates]);
    if (!points) return false;
    int count = 0;
    for (int k = 0; k <= last_k; ++k) {
        const double u = k + offset_x;
        const double t = rx > 0 ? u / rx : 0.0;
        const double v = ry * std::sqrt(std::max(0.0, 1.0 - t * t));
        points[count++] = QuarterPixel{k, nearest_step(v, offset_y, last_j)};
    }
    for (int j = 0; j <= last_j; ++j) {
        const double v = j + offset_y;
        const double t = ry > 0 ? v / ry : 0.0;
        const double u = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
        points[count++] = QuarterPixel{nearest_step(u, offset_x, last_k), j};
    }
    // Along the quarter from the top (k = 0) to the side (j = 0).
    std::sort(points.get(), points.get() + count, [](const QuarterPixel& a, const QuarterPixel& b) {
        return a.k != b.k ? a.k < b.k : a.j > b.j;
    });
    // For an even width the centre column's pixels have their mirror images beside them, so
    // a run down that column would be two pixels wide: only its top stays there, the rest
    // moves out a column. The same for an even height along the centre row.
    if (width % 2 == 0 && last_k > 0) {
        for (int i = 0; i < count; ++i)
            if (points[i].k == 0 && points[i].j != last_j) points[i].k = 1;
    }
    if (height % 2 == 0 && last_j > 0) {
        for (int i = 0; i < count; ++i)
            if (points[i].j == 0 && points[i].k != last_k) points[i].j = 1;
    }
    std::sort(points.get(), points.get() + count, [](const QuarterPixel& a, const QuarterPixel& b) {
        return a.k != b.k ? a.k < b.k : a.j > b.j;
    });

    // The path: each pixel once, going out and down, and a pixel where a step across a row
    // meets a step down a column (or the other way) left out, as its two neighbours touch
    // at their corners.
    path.reset(new (std::nothrow) QuarterPixel[count]);
    if (!path) return false;
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const QuarterPixel p = points[i];
        if (length > 0 && (p.j > path[length - 1].j || (p.k == path[length - 1].k && p.j == path[length - 1].j))) continue;
        if (length >= 2) {
            const QuarterPixel a = path[length - 2];
            const QuarterPixel b = path[length - 1];
            const bool across_then_down = b.j == a.j && p.k == b.k;
            const bool down_then_across = b.k == a.k && p.j == b.j;
            if (across_then_down || down_then_across) --length;
        }
        path[length++] = p;
    }
    path_length = length;

    reach.reset(new (std::nothrow) int[last_j + 1]);
    if (!reach) return false;
    std::fill(reach.get(), reach.get() + last_j + 1, 0);
    for (int i = 0; i < length; ++i) reach[path[i].j] = std::max(reach[path[i].j], path[i].k);
    return true;
}

// The four pixels of the box that a quarter pixel stands for (some of them one and the same).
void set_mirrored(Image& image, int k, int j) {
    const int width = image.width();
    const int height = image.height();
    const int right = width / 2 + k;
    const int left = width - 1 - right;
    const int below = height / 2 + j;
    const int above = height - 1 - below;
    image.set(right, below, true);
    image.set(left, below, true);
    image.set(right, above, true);
    image.set(left, above, true);
}

Image ellipse(int width, int height, bool filled) {
    Image image;
    if (!image.create(width, height)) return image;
    std::unique_ptr<QuarterPixel[]> path;
    int length = 0;
    std::unique_ptr<int[]> reach;
    if (!quarter_path(width, height, path, length, reach)) return Image();
    if (filled) {
        const int last_j = (height - 1) / 2;
        for (int j = 0; j <= last_j; ++j) {
            const int right = width / 2 + reach[j];
            const int below = height / 2 + j;
            const int left = width - 1 - right;
            image.fill(Rect{left, below, right - left + 1, 1}, true);
            image.fill(Rect{left, height - 1 - below, right - left + 1, 1}, true);
        }
    } else {
        for (int i = 0; i < length; ++i) set_mirrored(image, path[i].k, path[i].j);
    }
    return image;
}

}  // namespace

Image ellipse_outline(int width, int height) { return ellipse(width, height, false); }

Image ellipse_filled(int width, int height) { return ellipse(width, height, true); }
