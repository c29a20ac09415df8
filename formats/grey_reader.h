// Grey images read from files: a GROB whose height is a multiple of the planes taken as
// those planes stacked, and any other picture quantised to the levels by Floyd-Steinberg
// error diffusion into a stacked image (image/grey_planes.h), a row at a time as it is read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/image_rows.h"
#include "image/image.h"

// Results of a grey read besides those of image_rows.h: a GROB whose height is not a
// multiple of the planes, and a GROB given a picture's reduction or tone (its planes are
// taken as they are).
constexpr int16_t GREY_PLANES_UNEVEN = -20;
constexpr int16_t GREY_GROB_NOT_TONED = -21;

// What is done to a picture before it is quantised; a GROB takes only invert.
struct GreyReadOptions {
    long fit_width = 0, fit_height = 0;  // 0 x 0: no box; else reduced to fit it, aspect kept
    bool fill = false;                   // the box filled, the overflow cut evenly
    double brightness_percent = 50;      // as for the one-bit methods (row_dither.h)
    double contrast_percent = 100;
    bool invert = false;  // level L becomes the highest minus L
    const ReadProgress* progress = nullptr;

    bool toned() const { return fit_width != 0 || fit_height != 0 || brightness_percent != 50 || contrast_percent != 100; }
};

// Reads the file from the stream's position as a grey image of 2, 4 or 8 levels, held
// stacked in `stacked`: 0, or a result of image_rows.h or above, with why (one line, such
// as "its height of 63 is not a multiple of 2 planes") and the stacked image left empty.
// facts are those of the file's header; width and height, the grey image's size (what it
// would be, for IMAGE_TOO_LARGE).
int16_t read_grey_stream(FILE* file, int levels, const GreyReadOptions& options, Image& stacked, ImageFacts& facts,
                         long& width, long& height, std::string& why);

// The same from a named file, or from a file's bytes in memory: true with the stacked image,
// false with why.
bool read_grey_file(const char* path, int levels, Image& stacked, std::string& why);
bool read_grey_bytes(const void* bytes, size_t count, int levels, Image& stacked, std::string& why);
