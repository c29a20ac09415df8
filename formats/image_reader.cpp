// The image reader: the kind from the first bytes, then the codec of that kind.
#include "formats/image_reader.h"

#include <algorithm>
#include <cstring>

#include "formats/grob_binary.h"
#include "formats/grob_format.h"
#include "formats/png_file.h"

namespace {

constexpr uint8_t BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};
// Long enough for both signature tests from a single read. The binary size fields are read right
// after these bytes, so this must stay equal to BINARY_GROB_HEADER_BYTES.
constexpr int SNIFF_BYTES = std::max(PNG_SIGNATURE_BYTES, BINARY_GROB_HEADER_BYTES);

// Reads the header of whatever the stream holds, then (with a receiver) its rows.
int16_t read_stream(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    facts = ImageFacts{};
    // Kept because the text reader has to see the sniffed bytes again; a failed ftell matters only
    // on that path.
    long start = std::ftell(file);
    uint8_t first[SNIFF_BYTES] = {};
    size_t got = std::fread(first, 1, SNIFF_BYTES, file);
    // A short read without an error is just a small file, which goes on to the text reader.
    if (got < SNIFF_BYTES && std::ferror(file)) return GROB_UNREADABLE;
    if (got == SNIFF_BYTES && is_png_signature(first)) {
        facts.kind = ImageKind::Png;
        // The PNG reader takes over just past the sniffed bytes, with the receiver or null, and
        // none of the steps below run for it.
        return read_png_stream(file, facts, receiver);
    }
    long width = 0, height = 0;
    bool binary = got == SNIFF_BYTES && is_binary_grob_header(first);
    if (binary) {
        facts.kind = ImageKind::BinaryGrob;
        if (!read_binary_grob_size(file, width, height)) return std::ferror(file) ? GROB_UNREADABLE : GROB_REFUSED;
    } else {
        // A text GROB, maybe saved by an editor that puts a byte-order mark first.
        bool marked = got >= sizeof BYTE_ORDER_MARK && std::memcmp(first, BYTE_ORDER_MARK, sizeof BYTE_ORDER_MARK) == 0;
        // Goes back to the start, or three bytes past it after a mark. A successful fseek also
        // clears the end-of-file state a short read left.
        if (start < 0 || std::fseek(file, start + (marked ? sizeof BYTE_ORDER_MARK : 0), SEEK_SET) != 0) {
            return GROB_UNREADABLE;
        }
        if (!read_grob_header(file, width, height)) return std::ferror(file) ? GROB_UNREADABLE : GROB_REFUSED;
    }
    // Stored before begin runs, so the caller still learns the size when begin refuses the image.
    facts.width = width;
    facts.height = height;
    if (receiver == nullptr) return 0;
    // Begin comes once, ahead of all rows; a nonzero answer ends the read before any pixel data is
    // taken.
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    return binary ? read_binary_grob_rows(file, width, height, *receiver)
                  : read_grob_rows(file, width, height, *receiver);
}

// The receiver that keeps the part of the rows in a one-bit image.
struct PartTarget {
    Image* image;
    const ImageReadOptions* options;
};

int16_t begin_part(void* context, const ImageFacts& facts) {
    auto& t = *static_cast<PartTarget*>(context);
    // Tests the size the header states, not the part cut by the box, so a small box does not get
    // an oversized image accepted.
    if (t.options->whole && facts.width > 0 && facts.height > 0 && !Image::fits(facts.width, facts.height)) {
        return IMAGE_TOO_LARGE;
    }
    long width, height;
    image_part_size(facts, *t.options, width, height);
    if (width == 0 || height == 0) return 0;
    return t.image->create(static_cast<int>(width), static_cast<int>(height)) ? 0 : IMAGE_NO_MEMORY;
}

void part_row(void* context, long y, const uint16_t* grey) {
    Image& image = *static_cast<PartTarget*>(context)->image;
    // Rows below the kept part still arrive, because the whole file is decoded; they are dropped
    // here.
    if (y >= image.height()) return;
    uint8_t* out = image.row(static_cast<int>(y));
    // The loop only ORs bits in, so the row has to start clear.
    std::memset(out, 0, image.stride());
    for (int x = 0; x < image.width(); ++x) {
        // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
        if (grey_is_set(grey[x])) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

}  // namespace

int16_t read_image_facts(FILE* file, ImageFacts& facts) { return read_stream(file, facts, nullptr); }

int16_t read_image_rows(FILE* file, ImageFacts& facts, const GreyRowReceiver& receiver) {
    return read_stream(file, facts, &receiver);
}

void image_part_size(const ImageFacts& facts, const ImageReadOptions& options, long& width, long& height) {
    width = std::min({facts.width, options.box_width, static_cast<long>(Image::MAX_SIDE)});
    height = std::min({facts.height, options.box_height, static_cast<long>(Image::MAX_SIDE)});
    if (width <= 0 || height <= 0) {
        width = height = 0;
        return;
    }
    // Rounds down so that width * height stays within the limit: if that were 1000 pixels, a width
    // of 300 would keep 3 rows. The return above rules out a zero divisor.
    height = std::min(height, Image::MAX_PIXELS / width);
}

int16_t read_image(FILE* file, Image& image, ImageFacts& facts, const ImageReadOptions& options) {
    // Rows go into a separate image, so a read that fails midway never hands the caller a
    // half-filled one.
    Image part;
    PartTarget target = {&part, &options};
    int16_t result = read_image_rows(file, facts, GreyRowReceiver{&target, begin_part, part_row, options.progress});
    image = result == 0 ? std::move(part) : Image();
    return result;
}

int16_t read_image_bytes(const void* bytes, size_t count, Image& image, ImageFacts& facts,
                         const ImageReadOptions& options) {
    // Cleared here because the early returns below never reach read_image.
    image = Image();
    facts = ImageFacts{};
    if (count == 0) return GROB_REFUSED;  // an empty file holds no header
    // The cast is only for fmemopen's signature: the stream is opened for reading, and the bytes
    // remain the caller's after fclose.
    FILE* memory = ::fmemopen(const_cast<void*>(bytes), count, "rb");
    if (memory == nullptr) return IMAGE_NO_MEMORY;
    int16_t result = read_image(memory, image, facts, options);
    std::fclose(memory);
    return result;
}
