// Doubling and halving a one-bit image.
#include "image/scale.h"

// Both functions build the scaled image apart and move it over the original only when it is
// complete; an empty image counts as done.
bool double_size(Image& image) {
    if (image.empty()) return true;
    Image doubled;
    if (!doubled.create(image.width() * 2, image.height() * 2)) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.get(x, y)) doubled.fill(Rect{2 * x, 2 * y, 2, 2}, true);
        }
    image = std::move(doubled);
    return true;
}

bool halve_size(Image& image) {
    if (image.empty()) return true;
    Image halved;
    // Rounding up keeps an odd last column: width 5 gives 3, and the third column reads columns 4
    // and 5, where 5 lies outside and get() returns clear.
    if (!halved.create((image.width() + 1) / 2, (image.height() + 1) / 2)) return false;
    for (int y = 0; y < halved.height(); ++y)
        for (int x = 0; x < halved.width(); ++x) {
            const int set = image.get(2 * x, 2 * y) + image.get(2 * x + 1, 2 * y) + image.get(2 * x, 2 * y + 1) +
                            image.get(2 * x + 1, 2 * y + 1);
            halved.set(x, y, set >= 2);
        }
    image = std::move(halved);
    return true;
}
