// Any image as grey values at the size a conversion wants, and grey turned into cells.
#pragma once
#include <cstdint>
#include <vector>

#include "canvas/canvas.h"

// A grey picture: width x height values from 0 (black) to GREY_WHITE (white), row-major.
struct GreyImage {
    ImageSize size = {0, 0};
    std::vector<double> grey;
};

// The size a width x height image gets inside a box of box_width x box_height: the same
// when it fits already (or the box is 0 x 0), else scaled down with its aspect kept, one
// side touching the box and the other rounded to the nearest pixel, at least 1.
void fit_size(long width, long height, long box_width, long box_height, long& fitted_width, long& fitted_height);

// Reads a text GROB, a binary object or a PNG as grey, averaged over areas down to the
// size (which is the file's own size or smaller): 0, or a reader result. A PNG's rows are
// told to the progress step, if there is one.
struct ReadProgress;
int16_t read_grey_image(const char* name, ImageSize size, GreyImage& image, const ReadProgress* progress = nullptr);

// Turns grey into cells, set (15) below the threshold in percent and clear (25) above it,
// or with Floyd-Steinberg error diffusion; invert swaps set and clear afterwards.
void grey_to_cells(const GreyImage& image, double threshold_percent, bool dither, bool invert,
                   std::vector<uint8_t>& cells);
