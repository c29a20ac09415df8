// The WebP format's row: its files read through the picture decoders' module (libwebp).
#include "formats/webp_file.h"

#include "formats/picture_module.h"

namespace {

// Ties the format table to a WebP decoder that lives in a separate module. A file comes in through
// read_webp, and read_picture_stream is given read_webp_bytes to handle its contents; callers that
// already hold the bytes call that function directly. Either way the module's own answer is
// returned unchanged.
constexpr char FORMAT[] = "WebP";

}  // namespace

int16_t read_webp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    std::string why;
    const PictureDecoders* decoders = picture_decoders(&why);
    if (decoders == nullptr) return refuse_without_decoders(reason, FORMAT, why);
    return decoders->webp(bytes, count, facts, receiver, reason);
}

namespace {

int16_t read_webp(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_webp_bytes, FORMAT);
}

}  // namespace

const ImageFormat WEBP_FORMAT = {
    .kind = ImageKind::Webp,
    .name = "a WebP",
    .variant = nullptr,
    .extensions = {".WEBP"},
    .sniff = is_webp_signature,
    .read = read_webp,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
