// Fuzzes the image reader on PNG-like bytes as the editor reads them: the canvas-sized top-left part.
#include <cstdint>
#include <cstdlib>

#include "formats/image_reader.h"
#include "formats/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    ImageFacts facts;
    ImageReadOptions options;
    options.box_width = 159;
    options.box_height = 93;
    if (read_image_bytes(data, size, image, facts, options) != 0) return 0;
    if (facts.kind == ImageKind::Png && (facts.width <= 0 || facts.height <= 0 || facts.width > PNG_MAX_SIDE ||
                                         facts.height > PNG_MAX_SIDE)) {
        std::abort();
    }
    if (image.width() > 159 || image.height() > 93 || image.width() > facts.width) std::abort();
    return 0;
}
