// Writing raw PBM files: an Image's rows are already the format's.
#include "formats/pbm_file.h"

namespace {

// Fits write_pbm to the signature the whole-image writer calls; the options go unused.
bool encode(FILE* out, const Image& image, const WriteOptions&) { return write_pbm(out, image); }

std::unique_ptr<RowWriter> start_pbm(FILE* out, long width, long height, const WriteOptions& options) {
    if (width <= 0 || height <= 0) return nullptr;
    return start_whole_image_writer(out, width, height, options, encode);
}

}  // namespace

const ImageFormat PBM_FORMAT = {
    .kind = ImageKind::Pbm,
    .name = "a PBM bitmap",
    .variant = nullptr,
    .extensions = {".PBM"},
    .sniff = nullptr,
    .read = nullptr,
    .write = start_pbm,
    .options = 0,
    .grob = false,
    .sendable = false,
};

bool write_pbm(FILE* stream, const Image& image) {
    if (image.empty()) return false;
    std::fprintf(stream, "P4\n%d %d\n", image.width(), image.height());
    // Raw PBM rows follow each other with no padding beyond their last byte, so this holds as long
    // as stride() is (width + 7) / 8: 17 bytes for a row of 131 pixels.
    for (int y = 0; y < image.height(); ++y) std::fwrite(image.row(y), 1, static_cast<size_t>(image.stride()), stream);
    return true;
}
