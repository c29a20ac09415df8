// Grey pictures for the converter: area-averaging reduction while the rows stream in,
// thresholding and error diffusion.
#include "formats/grey_image.h"

#include <algorithm>

#include "formats/grob_format.h"
#include "formats/image_file.h"
#include "formats/png_file.h"

namespace {

// Sums each source pixel into the output pixels it overlaps. In units where a source pixel
// is out_width wide and an output pixel source_width wide, every overlap is a whole number,
// so the sums are exact; a source pixel meets at most two output columns (and rows).
struct AreaAverage {
    long source_width = 0, source_height = 0;
    int out_width = 0, out_height = 0;
    std::vector<int> first_column;                    // per source column
    std::vector<uint32_t> first_share, second_share;  // its overlap with that output column and the next
    std::vector<uint64_t> row_sums;                   // one source row, per output column (and one spare)
    std::vector<uint64_t> sums;                       // per output pixel, one spare row
};

void start_average(AreaAverage& a, long source_width, long source_height, ImageSize out) {
    a.source_width = source_width;
    a.source_height = source_height;
    a.out_width = out.width;
    a.out_height = out.height;
    a.first_column.resize(source_width);
    a.first_share.resize(source_width);
    a.second_share.resize(source_width);
    for (long x = 0; x < source_width; ++x) {
        long start = x * out.width;
        long column = start / source_width;
        long first = std::min((column + 1) * source_width, start + out.width) - start;
        a.first_column[x] = static_cast<int>(column);
        a.first_share[x] = static_cast<uint32_t>(first);
        a.second_share[x] = static_cast<uint32_t>(out.width - first);
    }
    a.row_sums.assign(out.width + 1, 0);
    a.sums.assign(static_cast<size_t>(out.width) * (out.height + 1), 0);
}

void add_row(AreaAverage& a, long y, const uint16_t* grey) {
    std::fill(a.row_sums.begin(), a.row_sums.end(), 0);
    uint64_t* row = a.row_sums.data();
    for (long x = 0; x < a.source_width; ++x) {
        uint64_t v = grey[x];
        int column = a.first_column[x];
        row[column] += v * a.first_share[x];
        row[column + 1] += v * a.second_share[x];
    }
    long start = y * a.out_height;
    long out_row = start / a.source_height;
    uint64_t first = std::min((out_row + 1) * a.source_height, start + a.out_height) - start;
    uint64_t second = a.out_height - first;
    uint64_t* target = a.sums.data() + out_row * a.out_width;
    for (int x = 0; x < a.out_width; ++x) target[x] += row[x] * first;
    if (second != 0) {
        for (int x = 0; x < a.out_width; ++x) target[a.out_width + x] += row[x] * second;
    }
}

void finish_average(const AreaAverage& a, GreyImage& image) {
    image.size = {static_cast<int16_t>(a.out_width), static_cast<int16_t>(a.out_height)};
    image.grey.resize(static_cast<size_t>(a.out_width) * a.out_height);
    double area = static_cast<double>(a.source_width) * a.source_height;
    for (size_t i = 0; i < image.grey.size(); ++i) image.grey[i] = static_cast<double>(a.sums[i]) / area;
}

struct PngToAverage {
    AreaAverage average;
    ImageSize out;
};

bool begin_png(void* context, ImageSize size) {
    auto& p = *static_cast<PngToAverage*>(context);
    if (size.width < p.out.width || size.height < p.out.height) return false;  // it changed since its probe
    start_average(p.average, size.width, size.height, p.out);
    return true;
}

void png_row(void* context, int y, const uint16_t* grey) { add_row(static_cast<PngToAverage*>(context)->average, y, grey); }

int16_t read_grob_grey(const char* name, ImageSize out, AreaAverage& average) {
    ImageSize stated;
    int16_t result = probe_grob_size(name, &stated);
    if (result != 0) return result;
    if (stated.width < out.width || stated.height < out.height) return GROB_REFUSED;
    std::vector<uint8_t> cells(static_cast<size_t>(stated.width) * stated.height);
    result = read_grob(name, cells.data(), stated);
    if (result != 0) return result;
    start_average(average, stated.width, stated.height, out);
    std::vector<uint16_t> grey(stated.width);
    for (int y = 0; y < stated.height; ++y) {
        for (int x = 0; x < stated.width; ++x) grey[x] = cells[y * stated.width + x] == GRID_COLOUR ? GREY_WHITE : 0;
        add_row(average, y, grey.data());
    }
    return 0;
}

}  // namespace

void fit_size(long width, long height, long box_width, long box_height, long& fitted_width, long& fitted_height) {
    fitted_width = width;
    fitted_height = height;
    if (box_width <= 0 || box_height <= 0 || (width <= box_width && height <= box_height)) return;
    // The side whose box is the tighter one touches it: box_width / width <= box_height / height.
    if (box_width * height <= box_height * width) {
        fitted_width = box_width;
        fitted_height = std::max(1L, (2 * height * box_width + width) / (2 * width));
    } else {
        fitted_height = box_height;
        fitted_width = std::max(1L, (2 * width * box_height + height) / (2 * height));
    }
}

int16_t read_grey_image(const char* name, ImageSize size, GreyImage& image, const ReadProgress* progress) {
    if (!is_png_image(name)) {
        AreaAverage average;
        int16_t result = read_grob_grey(name, size, average);
        if (result == 0) finish_average(average, image);
        return result;
    }
    PngToAverage target;
    target.out = size;
    int16_t result = read_png_grey(name, GreyRowReceiver{&target, begin_png, png_row, progress});
    if (result == 0) finish_average(target.average, image);
    return result;
}

void grey_to_cells(const GreyImage& image, double threshold_percent, bool dither, bool invert,
                   std::vector<uint8_t>& cells) {
    int width = image.size.width, height = image.size.height;
    double threshold = threshold_percent / 100.0 * GREY_WHITE;
    cells.assign(static_cast<size_t>(width) * height, GRID_COLOUR);
    // Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 down-left, 5/16 down and
    // 1/16 down-right; two rows of pending error, with a spare column at each end.
    std::vector<double> here(width + 2, 0.0), below(width + 2, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value = image.grey[y * width + x] + (dither ? here[x + 1] : 0.0);
            bool set = value < threshold;
            if (set != invert) cells[y * width + x] = INK_COLOUR;
            if (!dither) continue;
            double error = value - (set ? 0.0 : GREY_WHITE);
            here[x + 2] += error * 7 / 16;
            below[x] += error * 3 / 16;
            below[x + 1] += error * 5 / 16;
            below[x + 2] += error * 1 / 16;
        }
        std::swap(here, below);
        std::fill(below.begin(), below.end(), 0.0);
    }
}
