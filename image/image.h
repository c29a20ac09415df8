// A one-bit image: width x height pixels in rows of packed bits, the leftmost pixel of each
// byte in its top bit. The document the editor works on, the blocks its tools carry and
// what the file formats read and write are all of this kind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// A rectangle of pixels: its top-left pixel and its size (empty when either side is 0).
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect&) const = default;
};

// The part two rectangles share (empty when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

// The smallest rectangle holding both (an empty one counts as nothing).
Rect unite(const Rect& a, const Rect& b);

// How a pasted image meets the pixels under it.
enum class PasteMode {
    Replace,  // every pixel of the source, set or clear, replaces the one under it
    Ink,      // set pixels of the source are set; clear ones leave the pixel as it was
    Xor,      // set pixels of the source flip the pixel under them; clear ones leave it
};

// The limits above as the user reads them.
constexpr char IMAGE_LIMITS_TEXT[] = "4,096 pixels a side and 4,194,304 pixels in all";

class Image {
public:
    // The largest image: 4,096 pixels a side and 4,194,304 pixels in all.
    static constexpr int MAX_SIDE = 4096;
    static constexpr long MAX_PIXELS = 4194304;

    // Whether width x height is an image this class can hold (1 x 1 at least).
    static bool fits(long width, long height);

    // An image of no pixels.
    Image() = default;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Makes this a clear width x height image. False (and the image left as it was) when
    // the size does not fit or its memory cannot be had.
    bool create(int width, int height);

    // Makes this an exact copy of another. False (and left as it was) when out of memory.
    bool assign(const Image& other);

    // Changes the size, keeping the top-left pixels; new pixels are clear. False (and left
    // as it was) when the size does not fit or its memory cannot be had.
    bool resize(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }

    // Bytes a row takes: (width + 7) / 8. Bits past the width in a row's last byte are 0.
    int stride() const { return stride_; }
    const uint8_t* row(int y) const { return bits_.get() + static_cast<size_t>(y) * stride_; }
    uint8_t* row(int y) { return bits_.get() + static_cast<size_t>(y) * stride_; }

    // Pixels outside the image read as clear; writes outside it are ignored.
    bool get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        return (row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    }
    void set(int x, int y, bool on) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        uint8_t& byte = row(y)[x >> 3];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
    }

    // Sets or clears every pixel of the rectangle, cut at the image's edges.
    void fill(Rect area, bool on);
    void clear() { fill(bounds(), false); }

    // True when no pixel of the rectangle (cut at the edges) is set.
    bool is_clear(Rect area) const;
    bool is_clear() const { return is_clear(bounds()); }

    // The rectangle, cut at the image's edges, as an image of its own (empty when nothing
    // of it lies inside, or when out of memory).
    Image copy(Rect area) const;

    // Lays the source's pixels with their top-left at (x, y), cut at this image's edges.
    void paste(const Image& source, int x, int y, PasteMode mode = PasteMode::Replace);

    // The same size and the same pixels.
    bool operator==(const Image& other) const;

    // Bytes of memory the pixels take.
    size_t memory_bytes() const { return static_cast<size_t>(stride_) * height_; }

private:
    std::unique_ptr<uint8_t[]> bits_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};
