// Reading TIFF files with libtiff from memory, its messages kept per file rather than
// printed, and its allocations held to what the picture limits need.
#include "formats/picture_decoders.h"
#include "formats/tiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/picture_rows.h"

namespace {

// Decodes a TIFF held in memory to rows of 16-bit grey. After a signature check, decode_tiff_bytes
// opens libtiff over callbacks that treat one Memory record as a read-only file, and read_open
// checks the size and layout, fills the facts, then decodes the whole picture to RGBA before the
// first row goes out. The same Memory collects libtiff's error text, which refuse turns into the
// caller's reason. With no receiver the work ends at the facts.
constexpr char FORMAT[] = "TIFF";
// A strip, a tile or the whole picture's RGBA, and a little more.
constexpr tmsize_t MOST_ONE_ALLOCATION = PICTURE_MAX_PIXELS * 4 + (1 << 20);

// The bytes are borrowed, not copied. Reads and seeks keep at from passing count, and an empty
// message means no error has been kept yet.
struct Memory {
    const uint8_t* bytes;
    size_t count;
    size_t at = 0;
    char message[200] = "";
};

tmsize_t read_memory(thandle_t handle, void* into, tmsize_t wanted) {
    auto* m = static_cast<Memory*>(handle);
    // A read past the end is cut short: with 10 bytes left, a request for 16 gives 10, and the
    // next gives 0.
    size_t n = wanted <= 0 ? 0 : std::min(static_cast<size_t>(wanted), m->count - std::min(m->at, m->count));
    std::memcpy(into, m->bytes + m->at, n);
    m->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t write_nothing(thandle_t, void*, tmsize_t) { return 0; }
toff_t seek_memory(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(handle);
    uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->count : 0;
    uint64_t target = base + offset;  // a negative offset arrives as its two's complement
    // Going back before the start wraps to a huge number, so this one test catches both ends. With
    // 100 bytes, SEEK_END and -8 give 92; a refused seek leaves the position alone.
    if (target > m->count) return static_cast<toff_t>(-1);
    m->at = static_cast<size_t>(target);
    return target;
}
int close_nothing(thandle_t) { return 0; }
toff_t size_of_memory(thandle_t handle) { return static_cast<Memory*>(handle)->count; }
int map_nothing(thandle_t, void**, toff_t*) { return 0; }
void unmap_nothing(thandle_t, void*, toff_t) {}

// The first error is the one that says why; warnings are not shown.
int keep_error(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    auto* m = static_cast<Memory*>(user);
    if (m->message[0] == '\0') std::vsnprintf(m->message, sizeof m->message, format, arguments);
    // Nonzero tells libtiff the message is dealt with, so its global handler does not print it
    // too.
    return 1;
}
int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

int16_t refuse(std::string* reason, const char* text) {
    set_reason(reason, FORMAT, text[0] != '\0' ? text : "the picture cannot be decoded");
    return GROB_REFUSED;
}

int16_t read_open(TIFF* tiff, Memory& memory, ImageFacts& facts, const GreyRowReceiver* receiver, std::string* reason) {
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // A missing size tag leaves its zero, so it is refused here as a picture of no pixels.
    if (!picture_fits(width, height)) {
        return refuse(reason, width == 0 || height == 0 ? "a picture of no pixels" : "larger than 16,384 pixels a side or 64,000,000 in all");
    }
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tiff, why)) return refuse(reason, why);
    facts.width = width;
    facts.height = height;
    if (receiver == nullptr) return 0;
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    // At most 256,000,000 bytes, as picture_fits has already capped the pixels at 64,000,000.
    auto* raster = static_cast<uint32_t*>(std::malloc(size_t{width} * height * sizeof(uint32_t)));
    if (raster == nullptr) return IMAGE_NO_MEMORY;
    int16_t result = 0;
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
        result = refuse(reason, memory.message);
    } else {
        std::vector<uint16_t> grey(width);
        for (uint32_t y = 0; y < height && result == 0; ++y) {
            const uint32_t* p = raster + size_t{y} * width;
            for (uint32_t x = 0; x < width; ++x) {
                // libtiff's RGBA comes premultiplied by its alpha: what shows over white adds the rest.
                uint32_t pixel = p[x];
                // Black at alpha 128 gives 0 + 127 x 257 = 32639, a middle grey. A colour greater
                // than its alpha could pass white, hence the clamp before narrowing to 16 bits.
                uint32_t shown = grey_of_rgb8(TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel)) + (255 - TIFFGetA(pixel)) * 257u;
                grey[x] = static_cast<uint16_t>(std::min<uint32_t>(shown, GREY_WHITE));
            }
            // A stop ends the loop through result, so the raster is still freed below.
            if (!hand_row(*receiver, static_cast<long>(y), grey.data(), static_cast<long>(height))) result = IMAGE_CANCELLED;
        }
    }
    std::free(raster);
    return result;
}

}  // namespace

int16_t decode_tiff_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    if (!is_tiff_signature(bytes, count)) return refuse(reason, "no TIFF byte order and magic number at the start");
    Memory memory{bytes, count};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) return IMAGE_NO_MEMORY;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MOST_ONE_ALLOCATION);
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_error, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignore_warning, &memory);
    // "m": no memory mapping, the procedures above read the bytes.
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &memory, read_memory, write_nothing, seek_memory, close_nothing,
                                   size_of_memory, map_nothing, unmap_nothing, options);
    // libtiff copies the options while opening, so they can go whether or not it succeeded.
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) return refuse(reason, memory.message);
    int16_t result = read_open(tiff, memory, facts, receiver, reason);
    TIFFClose(tiff);
    return result;
}
