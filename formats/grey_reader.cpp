// The grey reader: a stacked GROB's rows copied, a picture's rows reduced where asked,
// toned and quantised with two rows of error, into the stacked image.
#include "formats/grey_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/area_average.h"
#include "formats/format_table.h"
#include "formats/grey_image.h"
#include "formats/image_reader.h"
#include "formats/row_dither.h"
#include "image/grey_planes.h"

namespace {

// Reads a picture or GROB in one pass into a stacked image, with GreyRead as the state its
// callbacks share. read_grey_stream hands the callbacks to read_image_rows: begin_grey_read
// settles the sizes and creates the image, then grey_read_row or grey_read_bits takes the rows. A
// GROB's rows are stored directly as planes. A picture's rows are cut to the wanted part and reach
// quantise_row either directly or through the averaging, whose output comes back by emit_averaged.
struct GreyRead {
    int levels = 0, planes = 0;
    const GreyReadOptions* options = nullptr;
    Image* stacked = nullptr;
    bool grob = false;
    long source_width = 0;
    // A picture's part (a fill's middle) and the grey image's size.
    long left = 0, top = 0, part_width = 0, part_height = 0;
    long width = 0, height = 0;
    bool reduced = false;
    AreaAverage average;
    long next_row = 0;  // the grey image's row the next quantised one is
    std::vector<double> here, below;  // the error to come, with a spare column at each end
    std::vector<uint16_t> grey;      // a one-bit picture's row as grey
};

// Quantises one row of grey (0 black to GREY_WHITE) into the next row of the grey image:
// each pixel's shade with the error it was given becomes the nearest level, and what that
// leaves goes 7/16 right, 3/16 down-left, 5/16 down and 1/16 down-right.
template <class Grey>
void quantise_row(GreyRead& r, const Grey* grey) {
    const GreyReadOptions& o = *r.options;
    // The row is counted here because a source row number would be wrong after a cut at the top or
    // a reduction.
    const int y = static_cast<int>(r.next_row++);
    // After the last swap this holds the error already used by the previous row, so it must be
    // emptied before new error is added.
    std::fill(r.below.begin(), r.below.end(), 0.0);
    for (long x = 0; x < r.width; ++x) {
        double value = toned_grey(grey[x], o.brightness_percent, o.contrast_percent);
        if (o.invert) value = GREY_WHITE - value;
        // Pixel x keeps its error at index x + 1. The spare ends take what the first pixel sends
        // down-left and the last sends right, so the loop needs no edge tests.
        const double shade = value * 255.0 / GREY_WHITE + r.here[x + 1];
        const int nearest = static_cast<int>(std::lround(std::clamp(shade, 0.0, 255.0)));
        const int level = grey_level_of_shade(nearest, r.levels);
        set_grey_level(*r.stacked, r.planes, static_cast<int>(x), y, level);
        // The error is taken from the unclamped shade, so what went past black or white is still
        // passed on. With 4 levels, a shade of 200 becomes 170 and leaves 30: 13.125 right, 5.625
        // down-left, 9.375 down and 1.875 down-right.
        const double error = shade - grey_shade(level, r.levels);
        r.here[x + 2] += error * 7 / 16;
        r.below[x] += error * 3 / 16;
        r.below[x + 1] += error * 5 / 16;
        r.below[x + 2] += error * 1 / 16;
    }
    std::swap(r.here, r.below);
}

void emit_averaged(void* context, long, const double* grey) { quantise_row(*static_cast<GreyRead*>(context), grey); }

int16_t begin_grey_read(void* context, const ImageFacts& facts) {
    auto& r = *static_cast<GreyRead*>(context);
    const GreyReadOptions& o = *r.options;
    r.grob = format_of_kind(facts.kind).grob;
    r.source_width = facts.width;
    if (r.grob) {
        // Invert is not part of toned(), so a GROB may still be inverted.
        if (o.toned()) return GREY_GROB_NOT_TONED;
        r.width = facts.width;
        // Set before the checks so that the caller has the size of one plane even when the GROB is
        // then refused.
        r.height = facts.height / r.planes;
        if (facts.width <= 0 || facts.height <= 0) return IMAGE_NO_PIXELS;
        if (facts.height % r.planes != 0) return GREY_PLANES_UNEVEN;
        if (!Image::fits(facts.width, facts.height)) return IMAGE_TOO_LARGE;
        return r.stacked->create(static_cast<int>(facts.width), static_cast<int>(facts.height)) ? 0 : IMAGE_NO_MEMORY;
    }
    r.part_width = facts.width;
    r.part_height = facts.height;
    if (o.fill) {
        fill_area(facts.width, facts.height, o.fit_width, o.fit_height, r.left, r.top, r.part_width, r.part_height,
                  r.width, r.height);
    } else {
        fit_size(facts.width, facts.height, o.fit_width, o.fit_height, r.width, r.height);
    }
    if (r.width <= 0 || r.height <= 0) return IMAGE_NO_PIXELS;
    // The limit applies to the stacked height: 100 x 50 in 3 planes needs an image of 100 x 150.
    if (!Image::fits(r.width, r.height * r.planes)) return IMAGE_TOO_LARGE;
    if (!r.stacked->create(static_cast<int>(r.width), static_cast<int>(r.height * r.planes))) return IMAGE_NO_MEMORY;
    r.here.assign(static_cast<size_t>(r.width) + 2, 0.0);
    r.below.assign(static_cast<size_t>(r.width) + 2, 0.0);
    // As wide as the source, not the part, because grey_read_bits unpacks whole rows and the cut
    // comes afterwards.
    r.grey.assign(static_cast<size_t>(facts.width), 0);
    r.reduced = r.width != r.part_width || r.height != r.part_height;
    if (r.reduced) {
        r.average.start(r.part_width, r.part_height, static_cast<int>(r.width), static_cast<int>(r.height), emit_averaged,
                        &r);
    }
    return 0;
}

void grey_read_row(void* context, long y, const uint16_t* grey) {
    auto& r = *static_cast<GreyRead*>(context);
    if (r.grob) {
        // A GROB read as grey: its pixels are black or white.
        if (y >= r.stacked->height()) return;
        // Comparing with invert by != flips each pixel when invert is true and keeps it otherwise.
        for (long x = 0; x < r.width; ++x)
            r.stacked->set(static_cast<int>(x), static_cast<int>(y), grey_is_set(grey[x]) != r.options->invert);
        return;
    }
    // Rows above and below a fill's part are dropped; the averaging counts its rows from the
    // part's first one.
    if (y < r.top || y >= r.top + r.part_height) return;
    if (r.reduced) r.average.add_row(y - r.top, grey + r.left);
    else quantise_row(r, grey + r.left);
}

void grey_read_bits(void* context, long y, const uint8_t* bits) {
    auto& r = *static_cast<GreyRead*>(context);
    if (r.grob) {
        if (y >= r.stacked->height()) return;
        uint8_t* row = r.stacked->row(static_cast<int>(y));
        std::memcpy(row, bits, static_cast<size_t>(r.stacked->stride()));
        // Flipping the bits of every plane turns level L into the highest level minus L.
        if (r.options->invert) {
            for (int i = 0; i < r.stacked->stride(); ++i) row[i] = static_cast<uint8_t>(~row[i]);
        }
        // This must follow the inversion, which would otherwise leave the unused bits after the
        // last pixel set.
        clear_row_tail(row, r.width);
        return;
    }
    // The top bit is the leftmost pixel and a set bit is black: x = 10 is read from byte 1,
    // shifted down by 5. The left offset is not applied here, as grey_read_row adds it.
    for (long x = 0; x < r.source_width; ++x) r.grey[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : GREY_WHITE;
    grey_read_row(context, y, r.grey.data());
}

// Width and height are those of the grey image, used only for a result that is too large; results
// without a case of their own fall back on the reader's reason.
std::string why_of(int16_t result, const ImageFacts& facts, int planes, long width, long height) {
    switch (result) {
    case GREY_PLANES_UNEVEN:
        return "its height of " + std::to_string(facts.height) + " is not a multiple of " + std::to_string(planes) +
               (planes == 1 ? " plane" : " planes");
    case GREY_GROB_NOT_TONED: return "a GROB's planes are taken as they are, neither reduced nor toned";
    case IMAGE_TOO_LARGE:
        return "the result would be " + std::to_string(width) + " x " + std::to_string(height) + " in " +
               std::to_string(planes) + (planes == 1 ? " plane" : " planes") + ", over an image's limits (" +
               IMAGE_LIMITS_TEXT + ")";
    case IMAGE_NO_PIXELS:
        return "the image is " + std::to_string(facts.width) + " x " + std::to_string(facts.height) +
               "; an image is at least 1 x 1";
    case GROB_NOT_OPENED: return "no such file";
    case GROB_UNREADABLE: return "cannot be read";
    case IMAGE_NO_MEMORY: return "not enough memory to read it";
    case IMAGE_CANCELLED: return "the read was stopped";
    default: return facts.reason.empty() ? "cannot be read as an image" : facts.reason;
    }
}

}  // namespace

int16_t read_grey_stream(FILE* file, int levels, const GreyReadOptions& options, Image& stacked, ImageFacts& facts,
                         long& width, long& height, std::string& why) {
    stacked = Image();
    width = height = 0;
    why.clear();
    GreyRead r;
    r.levels = levels;
    r.planes = grey_planes_for_levels(levels);
    r.options = &options;
    r.stacked = &stacked;
    // Must be refused before reading starts, since begin_grey_read divides a GROB's height by the
    // planes.
    if (r.planes == 0) {
        why = "a grey image has 2, 4 or 8 levels, not " + std::to_string(levels);
        return GROB_REFUSED;
    }
    GreyRowReceiver receiver{&r, begin_grey_read, grey_read_row, options.progress, grey_read_bits};
    int16_t result = read_image_rows(file, facts, receiver);
    // A GROB never sets reduced, so its unstarted averaging is not finished.
    if (result == 0 && r.reduced) r.average.finish();
    // Copied on failure too, as why_of and the caller need the size an oversized image would have
    // had.
    width = r.width;
    height = r.height;
    if (result != 0) {
        // Rows may already have been stored when the read failed, so the partial image is dropped.
        stacked = Image();
        why = why_of(result, facts, r.planes, width, height);
    }
    return result;
}

bool read_grey_file(const char* path, int levels, Image& stacked, std::string& why) {
    stacked = Image();
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        why = errno == ENOENT ? "no such file" : "cannot be read";
        return false;
    }
    ImageFacts facts;
    long width, height;
    // The default options mean no box, no tone change and no invert; the temporary outlives the
    // call that keeps a pointer to it.
    const int16_t result = read_grey_stream(file, levels, {}, stacked, facts, width, height, why);
    std::fclose(file);
    return result == 0;
}

bool read_grey_bytes(const void* bytes, size_t count, int levels, Image& stacked, std::string& why) {
    stacked = Image();
    // Answered here because fmemopen may refuse a size of 0, which would then be reported as a
    // lack of memory.
    if (count == 0) {
        why = "cannot be read as an image";
        return false;
    }
    // fmemopen wants a non-const pointer, but a stream opened with "rb" only reads the bytes,
    // which must stay valid until it is closed.
    FILE* memory = ::fmemopen(const_cast<void*>(bytes), count, "rb");
    if (memory == nullptr) {
        why = "not enough memory to read it";
        return false;
    }
    ImageFacts facts;
    long width, height;
    const int16_t result = read_grey_stream(memory, levels, {}, stacked, facts, width, height, why);
    std::fclose(memory);
    return result == 0;
}
