// The GIF format's row: its files read through the picture decoders' module (giflib).
#include "formats/gif_file.h"

#include "formats/picture_module.h"

namespace {

// Connects the format table to the GIF decoder in the picture module. Both readers ask
// `picture_decoders` for the module and pass the call on, or refuse with the reason it gave.
// `read_gif` brings a stream to the same reader of bytes.
constexpr char FORMAT[] = "GIF";

}  // namespace

int16_t read_gif_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason) {
    // Kept apart from `reason`, which the caller may leave null.
    std::string why;
    const PictureDecoders* decoders = picture_decoders(&why);
    if (decoders == nullptr) return refuse_without_decoders(reason, FORMAT, why);
    return decoders->gif(bytes, count, facts, receiver, reason);
}

int16_t read_gif_frames(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver,
                        std::string* reason) {
    std::string why;
    const PictureDecoders* decoders = picture_decoders(&why);
    if (decoders == nullptr) return refuse_without_decoders(reason, FORMAT, why);
    return decoders->gif_frames(bytes, count, facts, receiver, reason);
}

namespace {

int16_t read_gif(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    return read_picture_stream(file, facts, receiver, read_gif_bytes, FORMAT);
}

}  // namespace

// With no writer, this row is passed over when a save looks for a format by name.
const ImageFormat GIF_FORMAT = {
    .kind = ImageKind::Gif,
    .name = "a GIF",
    .variant = nullptr,
    .extensions = {".GIF"},
    .sniff = is_gif_signature,
    .read = read_gif,
    .write = nullptr,
    .options = 0,
    .grob = false,
    .sendable = false,
};
