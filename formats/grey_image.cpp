// Conversions as the rows stream in: the part a fill keeps cut out, area-averaging
// reduction keeping two output rows of sums, the methods of row_dither keeping only the
// rows of error to come, one-bit rows passed on as they are; and the whole grey picture for
// those who keep it.
#include "formats/grey_image.h"

#include <algorithm>
#include <cstring>

#include "formats/area_average.h"
#include "formats/image_reader.h"
#include "formats/row_dither.h"

namespace {

// Where a picture's rows go once fitted (or cut and fitted, for a fill): the part is the
// source's columns from left and rows from top, part_width x part_height, made
// width x height by area averaging where it is larger.
struct Fitting {
    long left = 0, top = 0, part_width = 0, part_height = 0;
    long width = 0, height = 0;
    bool reduced = false;
};

void fit_of(const ConvertOptions& o, const ImageFacts& facts, Fitting& f) {
    f.left = f.top = 0;
    f.part_width = facts.width;
    f.part_height = facts.height;
    if (o.fill) {
        fill_area(facts.width, facts.height, o.fit_width, o.fit_height, f.left, f.top, f.part_width, f.part_height,
                  f.width, f.height);
    } else {
        fit_size(facts.width, facts.height, o.fit_width, o.fit_height, f.width, f.height);
    }
    f.reduced = f.width != f.part_width || f.height != f.part_height;
}

// The receiver that keeps the whole grey picture at its fitted size.
struct GreyTarget {
    const ConvertOptions* options;
    GreyImage* image;
    Fitting fit;
    AreaAverage average;
};

void keep_grey_row(void* context, long y, const double* grey) {
    auto& t = *static_cast<GreyTarget*>(context);
    std::copy(grey, grey + t.fit.width, t.image->grey.begin() + y * t.fit.width);
}

int16_t begin_grey(void* context, const ImageFacts& facts) {
    auto& t = *static_cast<GreyTarget*>(context);
    fit_of(*t.options, facts, t.fit);
    if (t.fit.width == 0 || t.fit.height == 0) return 0;  // a GROB of no pixels is grey of none
    if (!Image::fits(t.fit.width, t.fit.height)) return IMAGE_TOO_LARGE;
    t.image->width = static_cast<int>(t.fit.width);
    t.image->height = static_cast<int>(t.fit.height);
    t.image->grey.assign(static_cast<size_t>(t.fit.width) * t.fit.height, 0.0);
    // The part at its own size is averaged too: each value comes back exactly.
    t.average.start(t.fit.part_width, t.fit.part_height, t.image->width, t.image->height, keep_grey_row, &t);
    return 0;
}

void add_grey_row(void* context, long y, const uint16_t* grey) {
    auto& t = *static_cast<GreyTarget*>(context);
    if (y < t.fit.top || y >= t.fit.top + t.fit.part_height) return;
    t.average.add_row(y - t.fit.top, grey + t.fit.left);
}

// The receiver of a conversion: the source's rows fitted, made one bit and handed to the
// target a row at a time.
struct Conversion {
    const ConvertOptions* options;
    const ToneOptions* tone;
    ConvertTarget* target;
    long source_width = 0;
    Fitting fit;
    bool bits_as_they_are = false;  // a one-bit source's rows go on unchanged (but for invert)
    AreaAverage average;
    RowDither dither;
    std::vector<uint8_t> bits;
    std::vector<uint16_t> grey;  // a one-bit row as grey, where it must be
};

void emit_averaged(void* context, long, const double* grey) {
    auto& c = *static_cast<Conversion*>(context);
    c.dither.row(grey, c.bits.data());
    c.target->row(c.bits.data());
}

int16_t begin_conversion(void* context, const ImageFacts& facts) {
    auto& c = *static_cast<Conversion*>(context);
    fit_of(*c.options, facts, c.fit);
    if (c.fit.width <= 0 || c.fit.height <= 0) return IMAGE_NO_PIXELS;
    if (!Image::fits(c.fit.width, c.fit.height)) return IMAGE_TOO_LARGE;
    c.source_width = facts.width;
    // A black or white pixel is set exactly when it is black, and leaves no error to
    // diffuse, with the grey's tone as it is, under any ordered matrix and any threshold
    // above 0.
    const ToneOptions& t = *c.tone;
    bool ordered = t.method == DitherMethod::Bayer4 || t.method == DitherMethod::Bayer8;
    bool plain_tone = t.brightness_percent == 50 && t.contrast_percent == 100 && (ordered || t.threshold_percent > 0);
    c.bits_as_they_are = plain_tone && !c.fit.reduced && c.fit.left == 0 && c.fit.part_width == facts.width;
    const int width = static_cast<int>(c.fit.width);
    c.bits.assign(static_cast<size_t>(bit_row_bytes(width)), 0);
    c.grey.assign(static_cast<size_t>(facts.width), 0);
    c.dither.start(width, t);
    if (c.fit.reduced) {
        c.average.start(c.fit.part_width, c.fit.part_height, width, static_cast<int>(c.fit.height), emit_averaged, &c);
    }
    return c.target->start(c.fit.width, c.fit.height);
}

void convert_grey_row(void* context, long y, const uint16_t* grey) {
    auto& c = *static_cast<Conversion*>(context);
    if (y < c.fit.top || y >= c.fit.top + c.fit.part_height) return;
    if (c.fit.reduced) {
        c.average.add_row(y - c.fit.top, grey + c.fit.left);
        return;
    }
    c.dither.row(grey + c.fit.left, c.bits.data());
    c.target->row(c.bits.data());
}

void convert_bit_row(void* context, long y, const uint8_t* bits) {
    auto& c = *static_cast<Conversion*>(context);
    if (c.bits_as_they_are) {
        if (y < c.fit.top || y >= c.fit.top + c.fit.part_height) return;
        std::memcpy(c.bits.data(), bits, c.bits.size());
        if (c.tone->invert) {
            for (uint8_t& byte : c.bits) byte = static_cast<uint8_t>(~byte);
            clear_row_tail(c.bits.data(), c.fit.width);
        }
        c.target->row(c.bits.data());
        return;
    }
    for (long x = 0; x < c.source_width; ++x) c.grey[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : GREY_WHITE;
    convert_grey_row(context, y, c.grey.data());
}

// The target that makes the rows an Image.
class ImageTarget final : public ConvertTarget {
public:
    explicit ImageTarget(Image& image) : image_(image) {}
    int16_t start(long width, long height) override {
        return image_.create(static_cast<int>(width), static_cast<int>(height)) ? 0 : IMAGE_NO_MEMORY;
    }
    void row(const uint8_t* bits) override { std::memcpy(image_.row(y_++), bits, image_.stride()); }

private:
    Image& image_;
    int y_ = 0;
};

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
    image = GreyImage{};
    GreyTarget target;
    target.options = &options;
    target.image = &image;
    int16_t result = read_image_rows(file, facts, GreyRowReceiver{&target, begin_grey, add_grey_row, progress});
    width = target.fit.width;
    height = target.fit.height;
    if (result == 0 && !image.grey.empty()) target.average.finish();
    if (result != 0) image = GreyImage{};
    return result;
}

int16_t reduce_grey(const uint16_t* pixels, long source_width, long source_height, const ConvertOptions& options,
                    GreyImage& image, long& width, long& height) {
    image = GreyImage{};
    GreyTarget target;
    target.options = &options;
    target.image = &image;
    ImageFacts facts;
    facts.width = source_width;
    facts.height = source_height;
    int16_t result = begin_grey(&target, facts);
    width = target.fit.width;
    height = target.fit.height;
    if (result != 0 || image.grey.empty()) return result;
    for (long y = 0; y < source_height; ++y) add_grey_row(&target, y, pixels + static_cast<size_t>(y) * source_width);
    target.average.finish();
    return 0;
}

bool grey_to_image(const GreyImage& grey, double threshold_percent, bool dither, bool invert, Image& image) {
    if (grey.width == 0 || grey.height == 0) {
        image = Image();
        return true;
    }
    if (!image.create(grey.width, grey.height)) return false;
    ToneOptions tone;
    tone.method = dither ? DitherMethod::FloydSteinberg : DitherMethod::Threshold;
    tone.threshold_percent = threshold_percent;
    tone.invert = invert;
    RowDither rows;
    rows.start(grey.width, tone);
    for (int y = 0; y < grey.height; ++y) rows.row(grey.grey.data() + static_cast<size_t>(y) * grey.width, image.row(y));
    return true;
}

int16_t convert_rows(FILE* file, const ConvertOptions& options, const ToneOptions& tone, ConvertTarget& target,
                     ImageFacts& facts, long& width, long& height, const ReadProgress* progress) {
    Conversion conversion;
    conversion.options = &options;
    conversion.tone = &tone;
    conversion.target = &target;
    GreyRowReceiver receiver{&conversion, begin_conversion, convert_grey_row, progress, convert_bit_row};
    int16_t result = read_image_rows(file, facts, receiver);
    width = conversion.fit.width;
    height = conversion.fit.height;
    if (result == 0 && conversion.fit.reduced) conversion.average.finish();
    return result;
}

int16_t convert_image(FILE* file, const ConvertOptions& options, Image& image, ImageFacts& facts, long& width,
                      long& height, const ReadProgress* progress) {
    ToneOptions tone;
    tone.method = options.dither ? DitherMethod::FloydSteinberg : DitherMethod::Threshold;
    tone.threshold_percent = options.threshold_percent;
    tone.invert = options.invert;
    Image made;
    ImageTarget target(made);
    int16_t result = convert_rows(file, options, tone, target, facts, width, height, progress);
    image = result == 0 ? std::move(made) : Image();
    return result;
}
