// Grey pictures for the converter: area-averaging reduction while the rows stream in,
// thresholding and error diffusion.
#include "formats/grey_image.h"

#include <algorithm>

#include "formats/image_reader.h"

namespace {

// Sums each source pixel into the output pixels it overlaps. In units where a source pixel
// is out_width wide and an output pixel source_width wide, every overlap is a whole number,
// so the sums are exact; a source pixel meets at most two output columns (and rows).
struct AreaAverage {
    long source_width = 0, source_height = 0;
    int out_width = 0, out_height = 0;
    // The source columns wholly inside each output column (overlap out_width), and the few
    // that straddle two: a whole run is summed first and weighed once, which keeps a
    // large reduction quick.
    std::vector<long> whole_begin, whole_end;  // per output column
    struct Straddle {
        long x;
        int column;             // the left one of the two
        uint32_t first, second;  // the overlaps
    };
    std::vector<Straddle> straddles;
    std::vector<uint64_t> row_sums;  // one source row, per output column (and one spare)
    std::vector<uint64_t> sums;      // per output pixel, one spare row
};

void start_average(AreaAverage& a, long source_width, long source_height, int out_width, int out_height) {
    a.source_width = source_width;
    a.source_height = source_height;
    a.out_width = out_width;
    a.out_height = out_height;
    a.whole_begin.assign(out_width, 0);
    a.whole_end.assign(out_width, 0);
    a.straddles.clear();
    std::vector<bool> begun(out_width, false);
    for (long x = 0; x < source_width; ++x) {
        long start = x * out_width;
        long column = start / source_width;
        long first = std::min((column + 1) * source_width, start + out_width) - start;
        if (first == out_width) {
            if (!begun[column]) a.whole_begin[column] = x, begun[column] = true;
            a.whole_end[column] = x + 1;
        } else {
            a.straddles.push_back({x, static_cast<int>(column), static_cast<uint32_t>(first),
                                   static_cast<uint32_t>(out_width - first)});
        }
    }
    a.row_sums.assign(out_width + 1, 0);
    a.sums.assign(static_cast<size_t>(out_width) * (out_height + 1), 0);
}

void add_row(AreaAverage& a, long y, const uint16_t* grey) {
    std::fill(a.row_sums.begin(), a.row_sums.end(), 0);
    uint64_t* row = a.row_sums.data();
    for (int column = 0; column < a.out_width; ++column) {
        uint64_t run = 0;
        for (long x = a.whole_begin[column]; x < a.whole_end[column]; ++x) run += grey[x];
        row[column] = run * static_cast<uint64_t>(a.out_width);
    }
    for (const AreaAverage::Straddle& s : a.straddles) {
        uint64_t v = grey[s.x];
        row[s.column] += v * s.first;
        row[s.column + 1] += v * s.second;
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
    image.width = a.out_width;
    image.height = a.out_height;
    image.grey.resize(static_cast<size_t>(a.out_width) * a.out_height);
    double area = static_cast<double>(a.source_width) * a.source_height;
    for (size_t i = 0; i < image.grey.size(); ++i) image.grey[i] = static_cast<double>(a.sums[i]) / area;
}

// The receiver that fits the image into the box (or fills the box with its middle part)
// and averages its rows.
struct FittedAverage {
    AreaAverage average;
    const ConvertOptions* options;
    long width = 0, height = 0;
    long left = 0, top = 0, part_height = 0;  // the part averaged
};

int16_t begin_average(void* context, const ImageFacts& facts) {
    auto& f = *static_cast<FittedAverage*>(context);
    const ConvertOptions& o = *f.options;
    long part_width = facts.width;
    f.part_height = facts.height;
    if (o.fill) {
        fill_area(facts.width, facts.height, o.fit_width, o.fit_height, f.left, f.top, part_width, f.part_height,
                  f.width, f.height);
    } else {
        fit_size(facts.width, facts.height, o.fit_width, o.fit_height, f.width, f.height);
    }
    if (f.width == 0 || f.height == 0) return 0;  // a GROB of no pixels converts to one
    if (!Image::fits(f.width, f.height)) return IMAGE_TOO_LARGE;
    start_average(f.average, part_width, f.part_height, static_cast<int>(f.width), static_cast<int>(f.height));
    return 0;
}

void average_row(void* context, long y, const uint16_t* grey) {
    auto& f = *static_cast<FittedAverage*>(context);
    if (y < f.top || y >= f.top + f.part_height) return;
    add_row(f.average, y - f.top, grey + f.left);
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

void fill_area(long width, long height, long box_width, long box_height, long& left, long& top, long& part_width,
               long& part_height, long& filled_width, long& filled_height) {
    left = top = 0;
    part_width = filled_width = width;
    part_height = filled_height = height;
    if (box_width <= 0 || box_height <= 0 || width <= 0 || height <= 0) return;
    if (width >= box_width && height >= box_height) {
        // The side whose box is the looser one is cut: box_width / width > box_height / height.
        if (box_width * height > box_height * width) {
            part_height = std::clamp((2 * width * box_height + box_width) / (2 * box_width), 1L, height);
        } else {
            part_width = std::clamp((2 * height * box_width + box_height) / (2 * box_height), 1L, width);
        }
        filled_width = box_width;
        filled_height = box_height;
    } else {
        part_width = filled_width = std::min(width, box_width);
        part_height = filled_height = std::min(height, box_height);
    }
    left = (width - part_width) / 2;
    top = (height - part_height) / 2;
}

int16_t read_grey_image(FILE* file, const ConvertOptions& options, GreyImage& image, ImageFacts& facts,
                        long& width, long& height, const ReadProgress* progress) {
    FittedAverage target;
    target.options = &options;
    int16_t result = read_image_rows(file, facts, GreyRowReceiver{&target, begin_average, average_row, progress});
    width = target.width;
    height = target.height;
    if (result == 0) finish_average(target.average, image);
    return result;
}

int16_t reduce_grey(const uint16_t* pixels, long source_width, long source_height, const ConvertOptions& options,
                    GreyImage& image, long& width, long& height) {
    FittedAverage target;
    target.options = &options;
    ImageFacts facts;
    facts.width = source_width;
    facts.height = source_height;
    int16_t result = begin_average(&target, facts);
    width = target.width;
    height = target.height;
    if (result != 0) return result;
    if (width == 0 || height == 0) {
        image = GreyImage{};
        return 0;
    }
    for (long y = 0; y < source_height; ++y) average_row(&target, y, pixels + static_cast<size_t>(y) * source_width);
    finish_average(target.average, image);
    return 0;
}

bool grey_to_image(const GreyImage& grey, double threshold_percent, bool dither, bool invert, Image& image) {
    int width = grey.width, height = grey.height;
    if (width == 0 || height == 0) {
        image = Image();
        return true;
    }
    if (!image.create(width, height)) return false;
    double threshold = threshold_percent / 100.0 * GREY_WHITE;
    // Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 down-left, 5/16 down and
    // 1/16 down-right; two rows of pending error, with a spare column at each end.
    std::vector<double> here(width + 2, 0.0), below(width + 2, 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value = grey.grey[static_cast<size_t>(y) * width + x] + (dither ? here[x + 1] : 0.0);
            bool set = value < threshold;
            if (set != invert) image.set(x, y, true);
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
    return true;
}

int16_t convert_image(FILE* file, const ConvertOptions& options, Image& image, ImageFacts& facts, long& width,
                      long& height, const ReadProgress* progress) {
    GreyImage grey;
    int16_t result = read_grey_image(file, options, grey, facts, width, height, progress);
    if (result != 0) return result;
    return grey_to_image(grey, options.threshold_percent, options.dither, options.invert, image) ? 0 : IMAGE_NO_MEMORY;
}
