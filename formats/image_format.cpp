// Writing an image, or a rectangle of one, through a format's row writer.
#include "formats/image_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Cuts a rectangle out of a one-bit image and passes it row by row to a format's writer.
// write_image_area asks the format for a writer, packs each row with area_row_bits, then calls
// finish, whose answer decides success; image_area_bytes runs the same path over a memory stream.
// A format that needs the whole picture first gets a writer that gathers the rows into its own
// image and encodes them only at finish.
void area_row_bits(const Image& image, Rect area, int r, uint8_t* bits) {
    const int width = std::max(area.width, 0);
    const size_t bytes = (static_cast<size_t>(width) + 7) / 8;
    std::memset(bits, 0, bytes);
    const int y = area.y + r;
    if (y < 0 || y >= image.height()) return;
    // The image's pixels within the area: source columns first to end.
    const int first = std::max(area.x, 0);
    const int end = std::min(area.x + width, image.width());
    if (first >= end) return;
    const uint8_t* source = image.row(y);
    // An area may start left of the image: with area.x = -3, first is 0 and offset 3, so three
    // clear pixels lead the row.
    const int offset = first - area.x;  // where the first one goes in the row
    if (offset % 8 == 0 && first % 8 == 0) {
        // Whole bytes line up: copied, the last one cut at the end.
        const int count = (end - first + 7) / 8;
        std::memcpy(bits + offset / 8, source + first / 8, static_cast<size_t>(count));
        const int tail = (end - first) % 8;
        // The last byte copied may hold pixels beyond end. For 12 pixels count is 2 and tail 4, so
        // the mask 0xF0 keeps only the last four wanted.
        if (tail != 0) bits[offset / 8 + count - 1] &= static_cast<uint8_t>(0xFF << (8 - tail));
        return;
    }
    for (int x = first; x < end; ++x) {
        if ((source[x >> 3] >> (7 - (x & 7))) & 1) {
            const int to = x - area.x;
            bits[to >> 3] |= static_cast<uint8_t>(0x80 >> (to & 7));
        }
    }
}

namespace {

class WholeImageWriter final : public RowWriter {
public:
    WholeImageWriter(FILE* out, const WriteOptions& options, WholeImageEncoder encode)
        : out_(out), options_(options), encode_(encode) {}
    Image image;

    void row(const uint8_t* bits) override {
        // A full stride is copied, so the caller's row must hold that many bytes. Rows past the
        // height are counted and dropped.
        if (next_ < image.height()) std::memcpy(image.row(next_), bits, static_cast<size_t>(image.stride()));
        ++next_;
    }
    bool finish() override { return encode_(out_, image, options_); }

private:
    FILE* out_;
    WriteOptions options_;
    WholeImageEncoder encode_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<RowWriter> start_whole_image_writer(FILE* out, long width, long height, const WriteOptions& options,
                                                    WholeImageEncoder encode) {
    std::unique_ptr<WholeImageWriter> writer(new (std::nothrow) WholeImageWriter(out, options, encode));
    if (writer == nullptr) return nullptr;
    // A side of 0 skips create and still gives a writer, so encode meets an image of no pixels.
    if (width > 0 && height > 0 && !writer->image.create(static_cast<int>(width), static_cast<int>(height))) return nullptr;
    return writer;
}

bool write_image_area(const ImageFormat& format, FILE* out, const Image& image, Rect area,
                      const WriteOptions& options) {
    if (format.write == nullptr) return false;
    const int width = std::max(area.width, 0), height = std::max(area.height, 0);
    std::unique_ptr<RowWriter> writer = format.write(out, width, height, options);
    if (writer == nullptr) return false;
    // The spare byte keeps the buffer from being empty when the width is 0.
    std::vector<uint8_t> bits((static_cast<size_t>(width) + 7) / 8 + 1);
    for (int r = 0; r < height; ++r) {
        area_row_bits(image, area, r, bits.data());
        writer->row(bits.data());
    }
    return writer->finish();
}

bool image_area_bytes(const ImageFormat& format, const Image& image, Rect area, const WriteOptions& options,
                      std::string& bytes) {
    bytes.clear();
    char* buffer = nullptr;
    size_t length = 0;
    FILE* memory = ::open_memstream(&buffer, &length);
    if (memory == nullptr) return false;
    bool made = write_image_area(format, memory, image, area, options);
    // The flush comes first in the condition so that it runs even after a failed write; buffer and
    // length are only up to date after a flush or close.
    made = std::fflush(memory) == 0 && !std::ferror(memory) && made;
    std::fclose(memory);
    if (made) bytes.assign(buffer, length);
    // The stream's buffer outlives fclose and belongs to the caller, so it is freed on failure
    // too.
    std::free(buffer);
    return made;
}
