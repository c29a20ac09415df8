// WebP files through libwebp: still pictures, lossy or lossless, and the first frame of an
// animated one, as grey with alpha over white.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format table's row, read only.
extern const ImageFormat WEBP_FORMAT;

// True when the first bytes are a RIFF container of a WebP.
inline bool is_webp_signature(const uint8_t* bytes, size_t count) {
    return count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

// Reads a WebP from bytes: the facts (its size, an animation's canvas), then (with a
// receiver) its rows as grey. 0, GROB_REFUSED with libwebp's reason, the receiver's own
// answer, IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
// The decoder is the picture module's, opened on the first read; without it GROB_REFUSED
// with "cannot read WebP pictures: " and why.
int16_t read_webp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason = nullptr);
