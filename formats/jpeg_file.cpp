// The JPEG format's row: its files read through the picture decoders' module (libjpeg-turbo).
#include "formats/jpeg_file.h"

#include "formats/picture_module.h"

namespace {

// Reads JPEG files for the format table by way of decoders held in a module. The stream reader
// hands read_jpeg_bytes to the shared picture reader, and read_jpeg_bytes asks for the module on
// each call before it decodes. The row has no writer, so write_image_area returns false for it.
constexpr char FORMAT[] = "JPEG";

}  // namespace

int16_t read_jpeg_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    std::string why;
    const PictureDecoders* decoders = picture_decoders(&why);
    // Without the module the read ends here, before the facts or the receiver are touched.
    if (decoders == nullptr) return refuse_without_decoders(reason, FORMAT, why);
    return decoders->jpeg(bytes, count, facts, receiver, reason);
}

namespace {

int16_t read_jpeg(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_jpeg_bytes, FORMAT);
}

}  // namespace

const ImageFormat JPEG_FORMAT = {
    .kind = ImageKind::Jpeg,
    .name = "a JPEG",
    .variant = nullptr,
    .extensions = {".JPG", ".JPEG", ".JPE"},
    .sniff = is_jpeg_signature,
    .read = read_jpeg,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
