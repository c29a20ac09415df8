// A one-bit image in rows of packed bits.
#include "image/image.h"

#include <algorithm>
#include <cstring>
#include <new>

// Rectangle arithmetic for a packed one-bit image, and the image's storage and pixel work.
// Whatever needs memory builds a second image or buffer and moves it in only once complete, so a
// failure leaves the old pixels in place. Filling, testing and pasting first cut their rectangle
// to the bounds, which lets them address rows directly. These methods keep the bits past the width
// at 0, and equality depends on that because it compares whole rows.
Rect intersect(const Rect& a, const Rect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch share nothing: columns 0 to 7 and 8 to 15 give x0 = x1 = 8, and
    // the result is the all-zero rectangle.
    if (x1 <= x0 || y1 <= y0) return Rect{};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle's position must not stretch the result; a caller can thus start from
    // Rect{} and add places one by one.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Image::fits(long width, long height) {
    // With both sides checked first, the product is at most 4096 x 4096 = 16,777,216 and cannot
    // overflow a long.
    return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

bool Image::create(int width, int height) {
    if (!fits(width, height)) return false;
    const int stride = (width + 7) / 8;
    const size_t bytes = static_cast<size_t>(stride) * height;
    std::unique_ptr<uint8_t[]> bits(new (std::nothrow) uint8_t[bytes]);
    if (!bits) return false;
    std::memset(bits.get(), 0, bytes);
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    stride_ = stride;
    return true;
}

bool Image::assign(const Image& other) {
    if (this == &other) return true;
    // create() refuses a side of 0, so an empty source is handled apart.
    if (other.empty()) {
        *this = Image();
        return true;
    }
    Image copy;
    if (!copy.create(other.width_, other.height_)) return false;
    std::memcpy(copy.bits_.get(), other.bits_.get(), other.memory_bytes());
    *this = std::move(copy);
    return true;
}

bool Image::resize(int width, int height) {
    Image resized;
    if (!resized.create(width, height)) return false;
    resized.paste(*this, 0, 0);
    *this = std::move(resized);
    return true;
}

namespace {

// The bits of a byte from bit `first` (0 = the top bit) up to, not including, bit `last`.
uint8_t bit_span(int first, int last) {
    // For bits 2 up to 5, 0xFF >> 2 is 0x3F and 0xFF << 3 ends in 0xF8, which together leave 0x38.
    return static_cast<uint8_t>((0xFF >> first) & (0xFF << (8 - last)));
}

}  // namespace

void Image::fill(Rect area, bool on) {
    area = intersect(area, bounds());
    if (area.empty()) return;
    const int x0 = area.x;
    const int x1 = area.x + area.width;
    const int first_byte = x0 >> 3;
    const int last_byte = (x1 - 1) >> 3;
    for (int y = area.y; y < area.y + area.height; ++y) {
        uint8_t* r = row(y);
        for (int b = first_byte; b <= last_byte; ++b) {
            const int from = b == first_byte ? (x0 & 7) : 0;
            // Counting from the last pixel, x1 - 1, makes an end on a byte boundary give 8, not 0.
            // Columns 3 to 12 cover bits 3 up to 8 of byte 0 and 0 up to 5 of byte 1.
            const int to = b == last_byte ? ((x1 - 1) & 7) + 1 : 8;
            const uint8_t mask = bit_span(from, to);
            r[b] = on ? static_cast<uint8_t>(r[b] | mask) : static_cast<uint8_t>(r[b] & ~mask);
        }
    }
}

bool Image::is_clear(Rect area) const {
    area = intersect(area, bounds());
    if (area.empty()) return true;
    const int x0 = area.x;
    const int x1 = area.x + area.width;
    const int first_byte = x0 >> 3;
    const int last_byte = (x1 - 1) >> 3;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const uint8_t* r = row(y);
        for (int b = first_byte; b <= last_byte; ++b) {
            const int from = b == first_byte ? (x0 & 7) : 0;
            const int to = b == last_byte ? ((x1 - 1) & 7) + 1 : 8;
            if (r[b] & bit_span(from, to)) return false;
        }
    }
    return true;
}

Image Image::copy(Rect area) const {
    area = intersect(area, bounds());
    Image part;
    if (area.empty() || !part.create(area.width, area.height)) return part;
    // The negative offset brings the area's top-left to (0, 0); paste() cuts off the rest.
    part.paste(*this, -area.x, -area.y);
    return part;
}

void Image::paste(const Image& source, int x, int y, PasteMode mode) {
    const Rect target = intersect(Rect{x, y, source.width_, source.height_}, bounds());
    if (target.empty()) return;
    // The first source column that shows: pasting at x = -3 starts from source column 3.
    const int sx0 = target.x - x;
    for (int ty = target.y; ty < target.y + target.height; ++ty) {
        const uint8_t* from = source.row(ty - y);
        uint8_t* to = row(ty);
        // Equal low three bits mean equal places within a byte. The width of 16 leaves at least
        // one whole byte after up to 7 leading pixels, so the first loop needs no test for the
        // end.
        if (((sx0 ^ target.x) & 7) == 0 && mode == PasteMode::Replace && target.width >= 16) {
            // Source and target bits line up: whole bytes in the middle, bit by bit at the ends.
            int tx = target.x;
            int sx = sx0;
            const int end = target.x + target.width;
            for (; (tx & 7) != 0; ++tx, ++sx) set(tx, ty, (from[sx >> 3] >> (7 - (sx & 7))) & 1);
            const int whole = (end - tx) >> 3;
            std::memcpy(to + (tx >> 3), from + (sx >> 3), static_cast<size_t>(whole));
            tx += whole * 8;
            sx += whole * 8;
            for (; tx < end; ++tx, ++sx) set(tx, ty, (from[sx >> 3] >> (7 - (sx & 7))) & 1);
            continue;
        }
        for (int i = 0; i < target.width; ++i) {
            const int sx = sx0 + i;
            const bool on = (from[sx >> 3] >> (7 - (sx & 7))) & 1;
            if (mode == PasteMode::Xor) {
                if (on) set(target.x + i, ty, !get(target.x + i, ty));
            } else if (on || mode == PasteMode::Replace) {
                set(target.x + i, ty, on);
            }
        }
    }
}

bool Image::operator==(const Image& other) const {
    if (width_ != other.width_ || height_ != other.height_) return false;
    if (empty()) return true;
    return std::memcmp(bits_.get(), other.bits_.get(), memory_bytes()) == 0;
}
