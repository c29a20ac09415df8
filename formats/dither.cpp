// A whole grey picture made one bit, a row at a time by the method.
#include "formats/dither.h"

// Names the dither methods and makes a whole grey picture one bit by feeding its rows to a
// `RowDither`.
const char* dither_method_name(DitherMethod method) {
    switch (method) {
        case DitherMethod::FloydSteinberg: return "Floyd-Steinberg";
        case DitherMethod::Atkinson: return "Atkinson";
        case DitherMethod::Bayer4: return "ordered 4 x 4";
        case DitherMethod::Bayer8: return "ordered 8 x 8";
        case DitherMethod::Threshold: return "threshold";
    }
    return "";
}

bool dither_grey(const GreyImage& grey, const ToneOptions& tone, Image& image) {
    if (grey.width == 0 || grey.height == 0) {
        image = Image();
        return true;
    }
    if (!image.create(grey.width, grey.height)) return false;
    // One `RowDither` serves all rows from the top down, because error diffusion carries each
    // row's error into the rows below.
    RowDither rows;
    rows.start(grey.width, tone);
    for (int y = 0; y < grey.height; ++y) rows.row(grey.grey.data() + static_cast<size_t>(y) * grey.width, image.row(y));
    return true;
}
