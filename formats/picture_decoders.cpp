// The module's one exported call: its table of decoders.
#include "formats/picture_decoders.h"

extern "C" __attribute__((visibility("default"))) const PictureDecoders* veldor_picture_decoders() {
    // Static, so the pointer handed out stays good while the module is loaded; the program
    // compares version and layout before it calls a decoder.
    static const PictureDecoders decoders = {
        .version = VELDOR_VERSION,
        .layout = PICTURE_DECODERS_LAYOUT,
        .jpeg = decode_jpeg_bytes,
        .gif = decode_gif_bytes,
        .gif_frames = decode_gif_frames,
        .tiff = decode_tiff_bytes,
        .webp = decode_webp_bytes,
    };
    return &decoders;
}
