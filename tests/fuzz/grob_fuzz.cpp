// Fuzzes the image reader on GROB-like bytes: the facts of the header, then the whole image.
#include <cstdint>
#include <cstdlib>

#include "formats/grob_format.h"
#include "formats/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    ImageFacts facts;
    int16_t result = read_image_bytes(data, size, image, facts);
    if (result != 0) {
        if (!image.empty()) std::abort();
        return 0;
    }
    if (facts.kind != ImageKind::Png &&
        (facts.width < 0 || facts.height < 0 || facts.width > GROB_MAX_SIDE || facts.width * facts.height > GROB_MAX_PIXELS)) {
        std::abort();
    }
    if (image.width() > facts.width || image.height() > facts.height || !Image::fits(image.width(), image.height())) {
        if (!image.empty()) std::abort();
    }
    return 0;
}
