// Writing raw PBM files: an Image's rows are already the format's.
#include "formats/pbm_file.h"

bool write_pbm(FILE* stream, const Image& image) {
    if (image.empty()) return false;
    std::fprintf(stream, "P4\n%d %d\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) std::fwrite(image.row(y), 1, static_cast<size_t>(image.stride()), stream);
    return true;
}
