// The thumbnailer: an image file read whole, scaled by whole factors and written as a PNG.
#include "cli/thumbnail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/usage.h"
#include "formats/format_table.h"
#include "grobfile/image_files.h"
#include "grobfile/list_file.h"
#include "pc/dos_files.h"

namespace {

// The first character must be a digit because strtol would also accept leading spaces or a sign.
// errno is cleared first, since strtol sets it on overflow but does not reset it on success.
// "4096" passes, while "4097", "0" and "12x" are refused; size may have been overwritten by then,
// so it is of use only after true.
bool parse_size(const char* text, long& size) {
    if (text == nullptr || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    size = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0' && size >= 1 && size <= THUMBNAIL_MAX_SIZE;
}

bool write_file(const char* name, const std::string& bytes) {
    FILE* file = dos_open(name, "wb", NameMatch::Exact);
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return dos_close(file) == 0;
}

}  // namespace

// Compares the longer side with the size and rounds so that the result fits. For a size of 128, a
// 40 x 20 image gets factor 128 / 40 = 3 and becomes 120 x 60; a 131 x 64 image gets divisor (131
// + 127) / 128 = 2 and becomes 66 x 32. Empty dimensions or size leave both at 1, which also
// avoids dividing by zero.
ThumbnailScale thumbnail_scale(long width, long height, long size) {
    ThumbnailScale scale;
    long longer = width > height ? width : height;
    if (longer <= 0 || size <= 0) return scale;
    if (longer <= size) {
        scale.factor = size / longer;
    } else {
        scale.divisor = (longer + size - 1) / size;
    }
    return scale;
}

Image reduce_image(const Image& image, long divisor) {
    Image reduced;
    // Rounding up gives a partial last block its own pixel: 131 columns by 2 make 66, and column
    // 130 lands in pixel 65. The divisor is tested first, so zero is never divided by.
    if (divisor < 1 || !reduced.create(static_cast<int>((image.width() + divisor - 1) / divisor),
                                       static_cast<int>((image.height() + divisor - 1) / divisor))) {
        return reduced;
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels are only ever set, so one set pixel decides its block whatever the others
            // hold.
            if (image.get(x, y)) reduced.set(static_cast<int>(x / divisor), static_cast<int>(y / divisor), true);
        }
    }
    return reduced;
}

int thumbnail_main(int argc, char** argv) {
    const char* in = nullptr;
    const char* out = nullptr;
    long size = THUMBNAIL_DEFAULT_SIZE;
    // Starts after argv[1], the mode itself. Only a double dash marks an option, so a name with a
    // single dash is taken as a file; a repeated --size replaces the earlier one.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0) {
            if (!parse_size(i + 1 < argc ? argv[i + 1] : nullptr, size)) {
                return usage_error(UsageOf::Thumbnail, "--size needs a whole number from 1 to 4096");
            }
            ++i;
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            return usage_error(UsageOf::Thumbnail, std::string("unknown option '") + argv[i] + "'");
        } else if (in == nullptr) {
            in = argv[i];
        } else if (out == nullptr) {
            out = argv[i];
        } else {
            return usage_error(UsageOf::Thumbnail, "one input and one output only");
        }
    }
    if (out == nullptr) return usage_error(UsageOf::Thumbnail, "an input and an output file are needed");

    Image image;
    ImageFacts facts;
    ImageReadOptions whole;
    whole.whole = true;
    // A list of GROBs (an animation's frames) shows its first frame.
    std::vector<Image> frames;
    // The list reader goes first, and only NOT_A_LIST leads on to the single image reader; any
    // other failure of a list is final.
    int16_t result = read_list_file(in, frames, facts.reason);
    if (result == 0) image = std::move(frames[0]);
    if (result == NOT_A_LIST) result = read_image_file(in, image, facts, whole, NameMatch::Exact);
    if (result != 0) {
        std::fprintf(stderr, "veldor: %s: %s\n", in,
                     result == GROB_NOT_OPENED ? "no such file" : "cannot be read as an image");
        return 1;
    }
    ThumbnailScale scale = thumbnail_scale(image.width(), image.height(), size);
    // A divisor above 1 comes with a factor of 1, so an image is either shrunk here or enlarged by
    // the PNG writer, not both.
    if (scale.divisor > 1) image = reduce_image(image, scale.divisor);
    // File managers take a PNG, whatever the name they give.
    std::string png;
    WriteOptions options;
    options.scale = static_cast<int>(scale.factor);
    // The empty test catches a reduction that ran out of memory. The PNG is built whole in memory
    // before write_file opens the output, so a failed encoding leaves an existing output file
    // untouched.
    if (image.empty() || !image_area_bytes(format_of_kind(ImageKind::Png), image, image.bounds(), options, png) ||
        !write_file(out, png)) {
        std::fprintf(stderr, "veldor: %s: cannot be written\n", out);
        return 1;
    }
    return 0;
}
