// The TIFF format's row: its files read through the picture decoders' module (libtiff).
#include "formats/tiff_file.h"

#include "formats/picture_module.h"

namespace {

// Ties the format table to a TIFF decoder that lives in a separate module. The table's row points
// at read_tiff, which gives the stream to read_picture_stream with read_tiff_bytes as the function
// for its bytes; that one fetches the module's decoders and forwards the call unchanged.
constexpr char FORMAT[] = "TIFF";

}  // namespace

int16_t read_tiff_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    std::string why;
    const PictureDecoders* decoders = picture_decoders(&why);
    // Without the module, facts stays as the caller passed it and the receiver is not called.
    if (decoders == nullptr) return refuse_without_decoders(reason, FORMAT, why);
    return decoders->tiff(bytes, count, facts, receiver, reason);
}

namespace {

int16_t read_tiff(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_tiff_bytes, FORMAT);
}

}  // namespace

const ImageFormat TIFF_FORMAT = {
    .kind = ImageKind::Tiff,
    .name = "a TIFF",
    .variant = nullptr,
    .extensions = {".TIF", ".TIFF"},
    .sniff = is_tiff_signature,
    .read = read_tiff,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
