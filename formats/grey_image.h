// The converter's work: any image read, fitted by area averaging, and made one bit by a
// threshold or by dithering, a row at a time as the rows stream in; and the whole grey
// picture at its fitted size, and grey made one bit, for those who keep it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/image_rows.h"
#include "formats/row_dither.h"
#include "image/image.h"

// A grey picture: width x height values from 0 (black) to GREY_WHITE (white), row-major.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<double> grey;
};

struct ConvertOptions {
    double threshold_percent = 50;
    bool dither = false;
    long fit_width = 0, fit_height = 0;  // 0 x 0: no box
    bool fill = false;  // the box filled, the overflow cut evenly, rather than the whole picture inside it
    bool invert = false;
};

// The size a width x height image gets inside a box of box_width x box_height: the same
// when it fits already (or the box is 0 x 0), else scaled down with its aspect kept, one
// side touching the box and the other rounded to the nearest pixel, at least 1.
void fit_size(long width, long height, long box_width, long box_height, long& fitted_width, long& fitted_height);

// The part of a width x height image that fills a box of box_width x box_height, and the size
// it is reduced to: the box's aspect cut from the middle of the image, reduced to the box.
// An image smaller than the box in a direction is not enlarged: it is cut to the box where
// it is larger and kept whole where it is smaller. A box of 0 x 0 keeps the whole image.
void fill_area(long width, long height, long box_width, long box_height, long& left, long& top, long& part_width,
               long& part_height, long& filled_width, long& filled_height);

// Reads an image from the stream as grey, averaged over areas down to its size fitted into
// the options' box: 0, a reader result, or IMAGE_TOO_LARGE (width and height then hold the
// size it would have). A PNG's rows are told to the progress step, if there is one.
int16_t read_grey_image(FILE* file, const ConvertOptions& options, GreyImage& image, ImageFacts& facts,
                        long& width, long& height, const ReadProgress* progress = nullptr);

// The same reduction of grey rows kept in memory (width x height values, row by row, as an
// image reader hands them on): 0, or IMAGE_TOO_LARGE (width and height as above). The same
// picture gives the same grey as read_grey_image's.
int16_t reduce_grey(const uint16_t* pixels, long source_width, long source_height, const ConvertOptions& options,
                    GreyImage& image, long& width, long& height);

// Turns grey into a one-bit image, set below the threshold in percent and clear above it,
// or with Floyd-Steinberg error diffusion; invert swaps set and clear afterwards. False when
// out of memory. Grey of no pixels gives an empty image.
bool grey_to_image(const GreyImage& grey, double threshold_percent, bool dither, bool invert, Image& image);

// Where a conversion's one-bit rows go: told the result's size before the first row (0 to
// go on, or the result the conversion ends with), then given each row, top first, packed as
// a RowWriter takes them.
class ConvertTarget {
public:
    virtual ~ConvertTarget() = default;
    virtual int16_t start(long width, long height) = 0;
    virtual void row(const uint8_t* bits) = 0;
};

// Reads and converts in one pass, the rows streamed to the target: the image fitted (or
// its middle cut and fitted, for a fill) and made one bit by the tone's method. What is kept
// is a few rows (of sums for a fit, of error for a dither), never the image; a one-bit
// source whose pixels come out as they are goes on as its bits. 0, a reader result, the
// target's own answer, IMAGE_TOO_LARGE with width and height as above, or IMAGE_NO_PIXELS
// for an image with a side of 0.
int16_t convert_rows(FILE* file, const ConvertOptions& options, const ToneOptions& tone, ConvertTarget& target,
                     ImageFacts& facts, long& width, long& height, const ReadProgress* progress = nullptr);

// The same into a one-bit Image, by the options' threshold or Floyd-Steinberg and invert.
int16_t convert_image(FILE* file, const ConvertOptions& options, Image& image, ImageFacts& facts, long& width,
                      long& height, const ReadProgress* progress = nullptr);
