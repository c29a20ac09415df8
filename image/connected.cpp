// The pixels connected to one, found with a stack of pixels still to visit.
#include "image/connected.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Pixels still to visit; it grows as far as memory allows.
class PixelStack {
public:
    // The room doubles when full: 4096 pixels, then 8192, then 16384. False means there was no
    // memory for the larger block; what was already pending is still in place.
    bool push(int x, int y) {
        if (count_ == capacity_) {
            const long capacity = capacity_ == 0 ? 4096 : capacity_ * 2;
            std::unique_ptr<Pixel[]> grown(new (std::nothrow) Pixel[capacity]);
            if (!grown) return false;
            if (count_ > 0) std::memcpy(grown.get(), pixels_.get(), sizeof(Pixel) * count_);
            pixels_ = std::move(grown);
            capacity_ = capacity;
        }
        pixels_[count_++] = Pixel{x, y};
        return true;
    }
    // Takes the pixel pushed last; on an empty stack x and y are left as they were.
    bool pop(int& x, int& y) {
        if (count_ == 0) return false;
        --count_;
        x = pixels_[count_].x;
        y = pixels_[count_].y;
        return true;
    }

private:
    struct Pixel {
        int x, y;
    };
    std::unique_ptr<Pixel[]> pixels_;
    long count_ = 0;
    long capacity_ = 0;
};

}  // namespace

// A flood fill in which the region image is also the record of pixels already reached, so no
// second map is needed.
Image connected_region(const Image& image, int x0, int y0, Neighbours neighbours, Rect* area) {
    *area = Rect{};
    if (!image.bounds().contains(x0, y0)) return Image();
    const bool like = image.get(x0, y0);
    Image region;
    PixelStack pending;
    if (!region.create(image.width(), image.height()) || !pending.push(x0, y0)) return Image();
    // Pixels are marked when pushed, not when popped. Otherwise one with several neighbours in the
    // region could be pushed once for each of them.
    region.set(x0, y0, true);
    int left = x0, right = x0, top = y0, bottom = y0;
    const bool corners = neighbours == Neighbours::SidesAndCorners;
    int x, y;
    while (pending.pop(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Skips the pixel itself and, for Sides, the diagonals: dx 1 with dy 1 is passed
                // over, dx 1 with dy 0 is kept.
                if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0)) continue;
                const int nx = x + dx, ny = y + dy;
                if (!image.bounds().contains(nx, ny) || image.get(nx, ny) != like || region.get(nx, ny)) continue;
                if (!pending.push(nx, ny)) return Image();
                region.set(nx, ny, true);
            }
    }
    // Both edges belong to the region, hence the added one: columns 3 to 5 give a width of 3.
    const Rect taken{left, top, right - left + 1, bottom - top + 1};
    Image cut = region.copy(taken);
    // The rectangle is handed out just when the cut succeeded, so image and area are empty
    // together.
    if (!cut.empty()) *area = taken;
    return cut;
}

Image connected_ink(const Image& image, int x, int y, Rect* area) {
    *area = Rect{};
    // Without this test a clear pixel would gather the clear region around it.
    if (!image.get(x, y)) return Image();
    return connected_region(image, x, y, Neighbours::SidesAndCorners, area);
}
