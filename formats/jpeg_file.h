// JPEG files through libjpeg-turbo: grey, colour and CMYK pictures as grey, their EXIF
// orientation applied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format table's row, read only.
extern const ImageFormat JPEG_FORMAT;

// True when the first bytes are a JPEG's start of image marker.
inline bool is_jpeg_signature(const uint8_t* bytes, size_t count) {
    return count >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Reads a JPEG from bytes: the facts (its size as shown, sides swapped by an orientation
// that turns it a quarter), then (with a receiver) its rows as grey, top first as shown.
// 0, GROB_REFUSED with libjpeg's reason (a file cut short among them), the receiver's own
// answer, IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
// The decoder is the picture module's, opened on the first read; without it GROB_REFUSED
// with "cannot read JPEG pictures: " and why.
int16_t read_jpeg_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason = nullptr);
