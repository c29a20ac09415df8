// Reading WebP files with libwebp (its demuxer for an animation's first frame), whole, then
// handed on row by row.
#include "formats/picture_decoders.h"
#include "formats/webp_file.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/picture_rows.h"

namespace {

// Turns a WebP held in memory into rows of 16-bit grey. decode_webp_bytes checks the signature and
// the features, sets the size in facts and, given a receiver, calls its begin before any pixel is
// decoded. An animation then goes through read_animation_start, a still picture through WebPDecode
// into a buffer allocated here. Both paths end in hand_rgba, which passes the rows on from top to
// bottom and stops when the receiver declines one.
constexpr char FORMAT[] = "WebP";

const char* status_text(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
        case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR: return "the bitstream is broken";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "a feature libwebp does not read";
        case VP8_STATUS_NOT_ENOUGH_DATA: return "the file is cut short";
        default: return "the picture cannot be decoded";
    }
}

int16_t refuse(std::string* reason, const char* text) {
    set_reason(reason, FORMAT, text);
    return GROB_REFUSED;
}

// Hands RGBA rows (premultiplied or not, as asked) on as grey over white.
int16_t hand_rgba(const uint8_t* rgba, long width, long height, size_t stride, const GreyRowReceiver& receiver) {
    // One row's buffer serves the whole picture: each row overwrites the one before it.
    std::vector<uint16_t> grey(width);
    for (long y = 0; y < height; ++y) {
        const uint8_t* p = rgba + static_cast<size_t>(y) * stride;
        // Multiplying by 257 widens alpha from 8 bits to the full 16-bit range: 0 stays 0, 128
        // becomes 32896 and 255 becomes 65535.
        for (long x = 0; x < width; ++x, p += 4) grey[x] = over_white(grey_of_rgb8(p[0], p[1], p[2]), p[3] * 257u);
        if (!hand_row(receiver, y, grey.data(), height)) return IMAGE_CANCELLED;
    }
    return 0;
}

int16_t read_animation_start(const uint8_t* bytes, size_t count, const GreyRowReceiver& receiver, std::string* reason) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return refuse(reason, "libwebp's version does not match");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPData data = {bytes, count};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return refuse(reason, "the animation cannot be read");
    WebPAnimInfo info;
    uint8_t* frame = nullptr;
    int timestamp = 0;
    int16_t result;
    // GetNext is called just once, so only the first frame is composed, on a canvas of the
    // animation's full size.
    if (!WebPAnimDecoderGetInfo(decoder, &info) || !WebPAnimDecoderGetNext(decoder, &frame, &timestamp)) {
        result = refuse(reason, "the animation's first frame cannot be decoded");
    } else {
        // The frame's memory belongs to the decoder, so its rows must be handed on before
        // WebPAnimDecoderDelete.
        result = hand_rgba(frame, info.canvas_width, info.canvas_height, size_t{info.canvas_width} * 4, receiver);
    }
    WebPAnimDecoderDelete(decoder);
    return result;
}

}  // namespace

int16_t decode_webp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason) {
    if (!is_webp_signature(bytes, count)) return refuse(reason, "no RIFF WEBP at the start");
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes, count, &features);
    if (status != VP8_STATUS_OK) return refuse(reason, status_text(status));
    long width = features.width, height = features.height;
    // Checked before the sizes are multiplied: within these limits the RGBA buffer needs at most
    // 256,000,000 bytes, and a stride of at most 65,536 fits the int it is cast to below.
    if (!picture_fits(width, height)) return refuse(reason, "larger than 16,384 pixels a side or 64,000,000 in all");
    facts.width = width;
    facts.height = height;
    if (receiver == nullptr) return 0;
    // A non-zero answer ends the read while there is still nothing to free.
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) return answer;
    if (features.has_animation) return read_animation_start(bytes, count, *receiver, reason);
    size_t stride = static_cast<size_t>(width) * 4;
    auto* rgba = static_cast<uint8_t*>(std::malloc(stride * height));
    if (rgba == nullptr) return IMAGE_NO_MEMORY;
    WebPDecoderConfig config;
    int16_t result;
    if (!WebPInitDecoderConfig(&config)) {
        result = refuse(reason, "libwebp's version does not match");
    } else {
        config.output.colorspace = MODE_RGBA;
        // libwebp decodes straight into rgba and does not own it, so WebPFreeDecBuffer leaves it
        // alone and the free at the end releases it on success and failure alike.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = rgba;
        config.output.u.RGBA.stride = static_cast<int>(stride);
        config.output.u.RGBA.size = stride * height;
        status = WebPDecode(bytes, count, &config);
        result = status == VP8_STATUS_OK ? hand_rgba(rgba, width, height, stride, *receiver) : refuse(reason, status_text(status));
        WebPFreeDecBuffer(&config.output);
    }
    std::free(rgba);
    return result;
}
