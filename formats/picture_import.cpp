// The picture kept as grey for an import, its reductions and the one-bit results.
#include "formats/picture_import.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/image_reader.h"

namespace {

constexpr long HP48_WIDTH = 131, HP48_HEIGHT = 64, HP49_HEIGHT = 80;

// The receiver that keeps every row of the picture.
struct Keeper {
    // Allocated by begin_keeping and not freed by the struct itself: read either frees it or hands
    // it to the PictureImport.
    uint16_t* grey = nullptr;
    long width = 0, height = 0;
    bool failed = false;
};

// Allocates the whole picture once its size is known, before the first row comes. A size without
// pixels is accepted with grey left null.
int16_t begin_keeping(void* context, const ImageFacts& facts) {
    auto& k = *static_cast<Keeper*>(context);
    k.width = facts.width;
    k.height = facts.height;
    if (k.width <= 0 || k.height <= 0) return 0;
    k.grey = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(k.width) * k.height * sizeof(uint16_t)));
    return k.grey != nullptr ? 0 : IMAGE_NO_MEMORY;
}

void keep_row(void* context, long y, const uint16_t* grey) {
    auto& k = *static_cast<Keeper*>(context);
    // The row's place comes from y, not from a count of the calls, so the order of the rows does
    // not matter. The cast makes the product a size_t one.
    std::memcpy(k.grey + static_cast<size_t>(y) * k.width, grey, static_cast<size_t>(k.width) * sizeof(uint16_t));
}

}  // namespace

PictureImport::~PictureImport() {
    std::free(grey_);
    for (uint16_t* frame : later_frames_) std::free(frame);
}

// The frame must hold width_ x height_ values of the picture held now, so the picture has to be
// read or taken first. The copy belongs to this object until its destructor.
bool PictureImport::add_frame(const uint16_t* grey) {
    size_t bytes = static_cast<size_t>(width_) * height_ * sizeof(uint16_t);
    // The extra byte keeps the request above zero, for which malloc may answer null without being
    // out of memory.
    auto* copy = static_cast<uint16_t*>(std::malloc(bytes + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, grey, bytes);
    later_frames_.push_back(copy);
    return true;
}

int16_t PictureImport::render_frames(const ImportChoices& choices, int page_width, int page_height,
                                     std::vector<Image>& results) {
    results.clear();
    results.emplace_back();
    if (int16_t failed = render(choices, page_width, page_height, results.back()); failed != 0) return failed;
    // Each later frame is rendered by a PictureImport of its own, so the reduction kept in this
    // object stays the first frame's and the next render with the same box and fit can still use
    // it. On a failure, results keeps the frames done so far and the entry of the one that failed.
    for (const uint16_t* frame : later_frames_) {
        PictureImport one;
        if (!one.take(frame, width_, height_)) return IMAGE_NO_MEMORY;
        results.emplace_back();
        if (int16_t failed = one.render(choices, page_width, page_height, results.back()); failed != 0) return failed;
    }
    return 0;
}

// Decodes into a separate Keeper and replaces the held picture after success, so a failed or
// cancelled read leaves the earlier one as it was.
int16_t PictureImport::read(FILE* file, ImageFacts& facts, const ReadProgress* progress) {
    Keeper keeper;
    int16_t result = read_image_rows(file, facts, GreyRowReceiver{&keeper, begin_keeping, keep_row, progress});
    if (result != 0) {
        std::free(keeper.grey);
        return result;
    }
    std::free(grey_);
    grey_ = keeper.grey;
    width_ = keeper.width;
    height_ = keeper.height;
    // Marks the kept reduction as belonging to no box, so that the next render reduces the new
    // picture even when the choices are unchanged.
    reduced_box_width_ = reduced_box_height_ = -1;
    return 0;
}

int16_t PictureImport::read_bytes(const void* bytes, size_t count, ImageFacts& facts) {
    // Refused here because a null from fmemopen below is reported as out of memory, which would be
    // the wrong answer for an empty input.
    if (count == 0) return GROB_REFUSED;
    // The cast is needed because fmemopen takes a plain void pointer; the mode "rb" does not write
    // through it.
    FILE* memory = ::fmemopen(const_cast<void*>(bytes), count, "rb");
    if (memory == nullptr) return IMAGE_NO_MEMORY;
    int16_t result = read(memory, facts);
    std::fclose(memory);
    return result;
}

// Copies before freeing the old picture, so a failure changes nothing and the rows passed in may
// even be the ones grey() returned.
bool PictureImport::take(const uint16_t* grey, long width, long height) {
    auto* copy = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(width) * height * sizeof(uint16_t) + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, grey, static_cast<size_t>(width) * height * sizeof(uint16_t));
    std::free(grey_);
    grey_ = copy;
    width_ = width;
    height_ = height;
    reduced_box_width_ = reduced_box_height_ = -1;
    return true;
}

void PictureImport::target_box(ImportTarget target, int page_width, int page_height, long& box_width,
                               long& box_height) const {
    switch (target) {
    case ImportTarget::Hp48Screen: box_width = HP48_WIDTH, box_height = HP48_HEIGHT; return;
    case ImportTarget::Hp49Screen: box_width = HP48_WIDTH, box_height = HP49_HEIGHT; return;
    case ImportTarget::PageSize: box_width = page_width, box_height = page_height; return;
    case ImportTarget::OwnSize: break;
    }
    // The picture's own size, or the largest of its aspect an image holds.
    box_width = std::min<long>(width_, Image::MAX_SIDE);
    box_height = std::min<long>(height_, Image::MAX_SIDE);
    long fitted_width, fitted_height;
    fit_size(width_, height_, box_width, box_height, fitted_width, fitted_height);
    // Limiting each side is not enough, as two allowed sides can still multiply to more than
    // MAX_PIXELS. Each turn takes one pixel off both fitted sides and fits the picture's own
    // proportions into that smaller box again, until the area is allowed.
    while (fitted_width * fitted_height > Image::MAX_PIXELS) {
        box_width = fitted_width - 1;
        box_height = fitted_height - 1;
        fit_size(width_, height_, box_width, box_height, fitted_width, fitted_height);
    }
    box_width = fitted_width;
    box_height = fitted_height;
}

int16_t PictureImport::render(const ImportChoices& choices, int page_width, int page_height, Image& result) {
    long box_width, box_height;
    target_box(choices.target, page_width, page_height, box_width, box_height);
    // Tone and method are left out of this test on purpose: they act on the reduced grey
    // afterwards, so changing them costs one dithering and no new reduction. The boxes are
    // compared rather than the targets, so two targets with the same box share a reduction.
    if (box_width != reduced_box_width_ || box_height != reduced_box_height_ || choices.fill != reduced_fill_) {
        ConvertOptions options;
        options.fit_width = box_width;
        options.fit_height = box_height;
        options.fill = choices.fill;
        long width, height;
        // Cleared before reduce_grey writes to reduced_: if it fails, a later call for the earlier
        // box must not take what is left there for a finished reduction.
        reduced_box_width_ = -1;
        if (int16_t refused = reduce_grey(grey_, width_, height_, options, reduced_, width, height); refused != 0) {
            return refused;
        }
        reduced_box_width_ = box_width;
        reduced_box_height_ = box_height;
        reduced_fill_ = choices.fill;
    }
    // One level is shown and used: the threshold's for the threshold, the brightness for
    // the others, whose error diffusion sets a pixel at half.
    ToneOptions tone = choices.tone;
    // Changes the copy, so the caller's choices keep both levels and switching the method back
    // finds the earlier one. With brightness 70 and threshold 40, the threshold method gets 50 and
    // 40, the others 70 and 50.
    if (tone.method == DitherMethod::Threshold) {
        tone.brightness_percent = 50;
    } else {
        tone.threshold_percent = 50;
    }
    return dither_grey(reduced_, tone, result) ? 0 : IMAGE_NO_MEMORY;
}

std::string PictureImport::describe(const ImportChoices& choices, long box_width, long box_height, int result_width,
                                    int result_height) {
    const ToneOptions& tone = choices.tone;
    bool threshold = tone.method == DitherMethod::Threshold;
    char text[200];
    // The box is the one target_box gave, the result's size comes first as it may be smaller. %g
    // prints 50 as "50" and 62.5 as "62.5", and snprintf cuts the text to the buffer.
    std::snprintf(text, sizeof text, "%s, %d x %d (%s %ld x %ld), %s %g %%, contrast %g %%%s",
                  dither_method_name(tone.method), result_width, result_height, choices.fill ? "fill" : "fit",
                  box_width, box_height, threshold ? "threshold" : "brightness",
                  threshold ? tone.threshold_percent : tone.brightness_percent, tone.contrast_percent,
                  tone.invert ? ", inverted" : "");
    return text;
}

// Stops at the first value between black and white; no values at all count as one-bit.
bool grey_is_one_bit(const uint16_t* grey, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (grey[i] != 0 && grey[i] != GREY_WHITE) return false;
    return true;
}
