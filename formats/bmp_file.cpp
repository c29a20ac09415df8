// The bitmap reader: the file and information headers, the palette or the bit fields, then
// rows bottom up (or top down), plain or as runs.
#include "formats/bmp_file.h"

#include <vector>

#include "formats/picture_rows.h"

namespace {

// Turns a BMP held in memory into rows of grey. read_headers checks the headers and fills a Bitmap
// with the size, depth, channel masks, palette and pixel offset, on which the later steps rely.
// read_bmp_bytes then sends plain pixels row by row through read_plain, while runs, which may jump
// about, are first unpacked by read_runs into a whole canvas. Without a receiver it stops after
// the headers, having reported the size.
constexpr char FORMAT[] = "BMP";
constexpr size_t FILE_HEADER_BYTES = 14;
// The numbers are those stored in the file, and read_headers also compares them by order, so they
// must keep their values.
enum Compression : uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3, JPEG = 4, PNG = 5, ALPHABITFIELDS = 6 };

uint32_t u16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The top byte is widened before its shift, as shifting it as an int could reach the sign bit.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// One channel of a packed pixel: its mask's bits, scaled to 0..GREY_WHITE.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t most = 0;

    // For 0x03E0 the loop shifts five times and leaves most at 31. A zero mask skips the loop,
    // which would otherwise not end, and leaves most at 0, for which of() answers 0.
    void set(uint32_t m) {
        mask = m;
        shift = 0;
        while (m != 0 && (m & 1) == 0) {
            m >>= 1;
            ++shift;
        }
        most = m;
    }
    uint32_t of(uint32_t pixel) const {
        // The product needs 64 bits for wide masks, and adding half of most rounds to the nearest
        // value; a channel with all its bits set gives exactly GREY_WHITE.
        return most == 0 ? 0 : static_cast<uint32_t>((uint64_t{(pixel & mask) >> shift} * GREY_WHITE + most / 2) / most);
    }
};

struct Bitmap {
    long width = 0, height = 0;
    bool top_down = false;
    uint32_t bits = 0, compression = RGB;
    // alpha.mask stays 0 unless the bit fields bring an alpha mask, and plain_row then leaves the
    // pixel's value as it is.
    Field red, green, blue, alpha;
    uint16_t palette[256] = {};
    uint32_t palette_count = 0;
    size_t data = 0;  // where the pixels start
};

int16_t refuse(std::string* reason, const char* text) {
    set_reason(reason, FORMAT, text);
    return GROB_REFUSED;
}

int16_t read_headers(const uint8_t* bytes, size_t count, Bitmap& b, std::string* reason) {
    // The four extra bytes are the information header's own size, which must be read before the
    // rest can be checked.
    if (count < FILE_HEADER_BYTES + 4) return refuse(reason, "the headers are cut short");
    b.data = u32(bytes + 10);
    const uint8_t* info = bytes + FILE_HEADER_BYTES;
    uint32_t info_bytes = u32(info);
    bool core = info_bytes == 12;
    if (!core && info_bytes != 16 && info_bytes != 40 && info_bytes != 52 && info_bytes != 56 && info_bytes != 64 &&
        info_bytes != 108 && info_bytes != 124) {
        return refuse(reason, "an information header of an unknown size");
    }
    if (count < FILE_HEADER_BYTES + info_bytes) return refuse(reason, "the headers are cut short");
    int64_t height;
    if (core) {
        // The 12-byte header holds unsigned 16-bit sizes, so such a bitmap is always bottom up.
        b.width = u16(info + 4);
        height = u16(info + 6);
        b.bits = u16(info + 10);
    } else {
        b.width = static_cast<int32_t>(u32(info + 4));
        height = static_cast<int32_t>(u32(info + 8));
        b.bits = u16(info + 14);
        b.compression = info_bytes >= 20 ? u32(info + 16) : RGB;
    }
    b.top_down = height < 0;
    // A negative height marks a top-down bitmap. Held in 64 bits, even -2147483648 can be negated
    // without overflow.
    b.height = static_cast<long>(height < 0 ? -height : height);
    // In these two OS/2 headers the values 3 and 4 stand for other compressions, so 4 is refused
    // there as a compression not read and not as a JPEG.
    bool os2 = info_bytes == 16 || info_bytes == 64;
    if (b.compression == JPEG && !os2) return refuse(reason, "a bitmap that holds a JPEG is not read");
    if (b.compression == PNG) return refuse(reason, "a bitmap that holds a PNG is not read");
    if (b.compression > ALPHABITFIELDS || (os2 && b.compression >= BITFIELDS)) return refuse(reason, "a compression not read");
    bool paletted = b.bits == 1 || b.bits == 2 || b.bits == 4 || b.bits == 8;
    if (!paletted && b.bits != 16 && b.bits != 24 && b.bits != 32) return refuse(reason, "a bit depth other than 1, 2, 4, 8, 16, 24 or 32");
    if ((b.compression == RLE8 && b.bits != 8) || (b.compression == RLE4 && b.bits != 4)) return refuse(reason, "runs of another depth than theirs");
    if ((b.compression == BITFIELDS || b.compression == ALPHABITFIELDS) && b.bits != 16 && b.bits != 32) {
        return refuse(reason, "bit fields for a depth other than 16 or 32");
    }
    if (b.top_down && (b.compression == RLE8 || b.compression == RLE4)) return refuse(reason, "runs in a top-down bitmap");
    size_t after = FILE_HEADER_BYTES + info_bytes;
    // The masks: the default ones, those of a longer header, or three or four after a short one.
    if (b.bits == 16) {
        // Five bits a channel, with the top bit unused, unless bit fields replace these masks
        // below.
        b.red.set(0x7C00), b.green.set(0x03E0), b.blue.set(0x001F);
    } else {
        b.red.set(0xFF0000), b.green.set(0xFF00), b.blue.set(0xFF);
    }
    if (b.compression == BITFIELDS || b.compression == ALPHABITFIELDS) {
        // The masks follow the first 40 bytes of the header; those the header has no room
        // for come after it.
        const uint8_t* masks = info + 40;
        size_t mask_bytes = b.compression == ALPHABITFIELDS || info_bytes >= 56 ? 16 : 12;
        // This cannot wrap: headers shorter than 40 bytes have compression RGB by now. A 40-byte
        // header has no room for masks, so 12 or 16 bytes follow it and the end moves from 54 to
        // 66 or 70; a 52-byte one holds three and lacks only an alpha mask.
        size_t in_header = info_bytes - 40;
        if (in_header < mask_bytes) {
            if (count < after + (mask_bytes - in_header)) return refuse(reason, "the bit fields are cut short");
            after += mask_bytes - in_header;
        }
        b.red.set(u32(masks)), b.green.set(u32(masks + 4)), b.blue.set(u32(masks + 8));
        if (b.compression == ALPHABITFIELDS || info_bytes >= 56) b.alpha.set(u32(masks + 12));
    }
    if (paletted) {
        uint32_t entry = core ? 3 : 4;
        uint32_t used = info_bytes >= 36 ? u32(info + 32) : 0;
        uint32_t most = 1u << b.bits;
        // A count of 0 means the full palette, such as 256 entries at 8 bits, and a count too
        // large for the depth is taken the same way.
        b.palette_count = used == 0 || used > most ? most : used;
        size_t room = b.data > after ? (b.data - after) / entry : 0;
        if (after + size_t{b.palette_count} * entry > count) room = (count - after) / entry;
        // A palette with too little room is shortened, not refused; the indices it loses read as
        // black through entry.
        if (room < b.palette_count) b.palette_count = static_cast<uint32_t>(room);
        if (b.palette_count == 0) return refuse(reason, "no palette");
        for (uint32_t i = 0; i < b.palette_count; ++i) {
            const uint8_t* p = bytes + after + size_t{i} * entry;
            // Palette entries are stored blue, green, red; the fourth byte, where there is one, is
            // ignored.
            b.palette[i] = grey_of_rgb8(p[2], p[1], p[0]);
        }
    }
    if (b.width <= 0 || b.height <= 0) return refuse(reason, "a picture of no pixels");
    if (!picture_fits(b.width, b.height)) return refuse(reason, "larger than 16,384 pixels a side or 64,000,000 in all");
    // The readers subtract b.data from count, which must not wrap.
    if (b.data >= count) return refuse(reason, "the pixels lie past the end of the file");
    return 0;
}

// A palette index that the palette lacks reads as black.
uint16_t entry(const Bitmap& b, uint32_t index) { return index < b.palette_count ? b.palette[index] : 0; }

void plain_row(const Bitmap& b, const uint8_t* p, uint16_t* grey) {
    for (long x = 0; x < b.width; ++x) {
        if (b.bits <= 8) {
            uint32_t per_byte = 8 / b.bits;
            // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 falls in byte 1 with a
            // shift of 8 - (1 + 2) = 5.
            uint32_t shift = 8 - b.bits * (1 + x % per_byte);
            grey[x] = entry(b, (p[x / per_byte] >> shift) & ((1u << b.bits) - 1));
        } else if (b.bits == 24) {
            const uint8_t* q = p + x * 3;
            grey[x] = grey_of_rgb8(q[2], q[1], q[0]);
        } else {
            uint32_t pixel = b.bits == 16 ? u16(p + x * 2) : u32(p + x * 4);
            uint32_t value = grey_of_rgb(b.red.of(pixel), b.green.of(pixel), b.blue.of(pixel));
            grey[x] = b.alpha.mask != 0 ? over_white(value, b.alpha.of(pixel)) : static_cast<uint16_t>(value);
        }
    }
}

int16_t read_plain(const uint8_t* bytes, size_t count, const Bitmap& b, const GreyRowReceiver& receiver,
                   std::string* reason) {
    // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits fill 15 bytes and take
    // 16.
    size_t stride = (static_cast<size_t>(b.width) * b.bits + 31) / 32 * 4;
    // Dividing avoids a product that might overflow. The last row must have its padding too.
    if ((count - b.data) / stride < static_cast<size_t>(b.height)) return refuse(reason, "the pixels are cut short");
    std::vector<uint16_t> grey(b.width);
    for (long y = 0; y < b.height; ++y) {
        // Rows go out top first, so a bottom-up bitmap is read from its last stored row backwards.
        long stored = b.top_down ? y : b.height - 1 - y;
        plain_row(b, bytes + b.data + static_cast<size_t>(stored) * stride, grey.data());
        if (!hand_row(receiver, y, grey.data(), b.height)) return IMAGE_CANCELLED;
    }
    return 0;
}

// Runs of 8 or 4 bits, bottom row first, into a canvas that starts white.
int16_t read_runs(const uint8_t* bytes, size_t count, const Bitmap& b, GreyCanvas& canvas, std::string* reason) {
    size_t at = b.data;
    long x = 0, y = 0;  // y counts from the bottom
    bool four = b.compression == RLE4;
    auto put = [&](uint32_t index) {
        // Pixels outside the picture are dropped, but x still advances so that the position stays
        // true to the runs.
        if (x < b.width && y < b.height) canvas.row(b.height - 1 - y)[x] = entry(b, index);
        ++x;
    };
    // Ends at the end mark (0, 1) or once y passes the top row. Each advance of at is checked
    // first, so count - at cannot wrap.
    while (y < b.height) {
        if (count - at < 2) return refuse(reason, "the runs are cut short");
        uint32_t first = bytes[at], second = bytes[at + 1];
        at += 2;
        if (first > 0) {
            // A 4-bit run alternates the two halves of its byte, high half first: 3 and 0x5A give
            // 5, 10, 5.
            for (uint32_t i = 0; i < first; ++i) put(four ? (i % 2 == 0 ? second >> 4 : second & 15) : second);
        } else if (second == 0) {
            x = 0;
            ++y;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (count - at < 2) return refuse(reason, "the runs are cut short");
            // A jump moves right and up, and the pixels it skips stay white.
            x += bytes[at];
            y += bytes[at + 1];
            at += 2;
        } else {
            size_t length = four ? (second + 1) / 2 : second;
            // Literal pixels are padded to an even number of bytes: 5 of them at 4 bits take 3
            // bytes, padded to 4.
            size_t padded = (length + 1) / 2 * 2;
            if (count - at < padded) return refuse(reason, "the runs are cut short");
            for (uint32_t i = 0; i < second; ++i) {
                put(four ? (i % 2 == 0 ? bytes[at + i / 2] >> 4 : bytes[at + i / 2] & 15) : bytes[at + i]);
            }
            at += padded;
        }
        if (x > b.width + 255) x = b.width;  // a run past the edge goes nowhere; keep the count small
    }
    return 0;
}

}  // namespace

bool is_bmp_signature(const uint8_t* bytes, size_t count) { return count >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

int16_t read_bmp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason) {
    if (!is_bmp_signature(bytes, count)) return refuse(reason, "no \"BM\" at the start");
    Bitmap b;
    if (int16_t refused = read_headers(bytes, count, b, reason); refused != 0) return refused;
    facts.width = b.width;
    facts.height = b.height;
    if (receiver == nullptr) return 0;
    // The receiver learns the size before any row; an answer other than 0 stops the reading and is
    // returned unchanged.
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    if (b.compression != RLE8 && b.compression != RLE4) return read_plain(bytes, count, b, *receiver, reason);
    GreyCanvas canvas;
    if (!canvas.allocate(b.width, b.height)) return IMAGE_NO_MEMORY;
    int16_t result = read_runs(bytes, count, b, canvas, reason);
    // The canvas is handed on only when the runs were read without a refusal, so no rows of a
    // broken picture go out; it is released either way.
    if (result == 0) result = hand_canvas(*receiver, canvas);
    canvas.release();
    return result;
}

namespace {

int16_t read_bmp(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_bmp_bytes, FORMAT);
}

}  // namespace

// Bitmaps have a reader here but no writer, hence the null write.
const ImageFormat BMP_FORMAT = {
    .kind = ImageKind::Bmp,
    .name = "a BMP",
    .variant = nullptr,
    .extensions = {".BMP", ".DIB"},
    .sniff = is_bmp_signature,
    .read = read_bmp,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
