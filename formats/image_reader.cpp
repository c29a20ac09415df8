// The image reader: the format from the first bytes, then that format's reader.
#include "formats/image_reader.h"

#include <algorithm>
#include <cstring>

#include "formats/format_table.h"

namespace {

// Reads the header of whatever the stream holds, then (with a receiver) its rows, by the
// format its first bytes tell.
int16_t read_stream(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    facts = ImageFacts{};
    long start = std::ftell(file);
    uint8_t first[FORMAT_SNIFF_BYTES] = {};
    // Fewer bytes than asked for is normal for a short file; only a stream error ends the read
    // here.
    size_t got = std::fread(first, 1, FORMAT_SNIFF_BYTES, file);
    if (got < FORMAT_SNIFF_BYTES && std::ferror(file)) return GROB_UNREADABLE;
    const ImageFormat& format = format_of_bytes(first, got);
    facts.kind = format.kind;
    // The format's reader needs the header again, so the stream goes back to where it stood on
    // entry, which need not be 0. The kind is already set if this fails.
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) return GROB_UNREADABLE;
    if (format.grob) facts.beyond_one_bit = nullptr;  // the calculator's objects are one bit a pixel
    return format.read(file, facts, receiver);
}

// The receiver that keeps the part of the rows in a one-bit image.
struct PartTarget {
    Image* image;
    const ImageReadOptions* options;
};

int16_t begin_part(void* context, const ImageFacts& facts) {
    auto& t = *static_cast<PartTarget*>(context);
    // Refusing in begin ends the read before any row arrives. An image of no pixels is let through
    // to the size check below.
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
    // Rows below the kept part are dropped without stopping the decoder, so a fault further down
    // still fails the read.
    if (y >= image.height()) return;
    uint8_t* out = image.row(static_cast<int>(y));
    std::memset(out, 0, image.stride());
    for (int x = 0; x < image.width(); ++x) {
        // Pixel 10 goes to byte 1 with mask 0x20. Grey 32767 counts as set, 32768 does not.
        if (grey_is_set(grey[x])) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

void part_bits(void* context, long y, const uint8_t* bits) {
    Image& image = *static_cast<PartTarget*>(context)->image;
    if (y >= image.height()) return;
    uint8_t* out = image.row(static_cast<int>(y));
    std::memcpy(out, bits, image.stride());
    // The file's row may be wider than the part, so the last byte copied can carry pixels from
    // beyond the cut; a part 12 wide keeps the top four bits of its second byte.
    clear_row_tail(out, image.width());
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
    // The width is kept and the height gives way. Rounding down keeps width times height within
    // MAX_PIXELS, and the return above rules out a division by 0.
    height = std::min(height, Image::MAX_PIXELS / width);
}

int16_t read_image(FILE* file, Image& image, ImageFacts& facts, const ImageReadOptions& options) {
    // Decoding goes into a local image, so a read that fails halfway leaves the caller an empty
    // image and not the rows decoded so far.
    Image part;
    PartTarget target = {&part, &options};
    int16_t result =
        read_image_rows(file, facts, GreyRowReceiver{&target, begin_part, part_row, options.progress, part_bits});
    image = result == 0 ? std::move(part) : Image();
    return result;
}

int16_t read_image_bytes(const void* bytes, size_t count, Image& image, ImageFacts& facts,
                         const ImageReadOptions& options) {
    // Both results are reset before the early returns, so a refusal leaves nothing from an earlier
    // read.
    image = Image();
    facts = ImageFacts{};
    if (count == 0) return GROB_REFUSED;  // an empty file holds no header
    // The const can be cast away because a stream opened "rb" does not write to the bytes.
    FILE* memory = ::fmemopen(const_cast<void*>(bytes), count, "rb");
    if (memory == nullptr) return IMAGE_NO_MEMORY;
    int16_t result = read_image(memory, image, facts, options);
    std::fclose(memory);
    return result;
}
