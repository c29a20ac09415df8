// TIFF files through libtiff: the first page, of any kind libtiff turns into RGBA, as grey
// with alpha over white, shown the way its orientation tag says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format table's row, read only.
extern const ImageFormat TIFF_FORMAT;

// True when the first bytes are a TIFF's (or a BigTIFF's) byte order and magic number.
inline bool is_tiff_signature(const uint8_t* bytes, size_t count) {
    if (count < 4) return false;
    bool little = bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) && bytes[3] == 0;
    bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

// Reads the first page of a TIFF from bytes: the facts (its size), then (with a receiver)
// its rows as grey. 0, GROB_REFUSED with libtiff's reason, the receiver's own answer,
// IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
// The decoder is the picture module's, opened on the first read; without it GROB_REFUSED
// with "cannot read TIFF pictures: " and why.
int16_t read_tiff_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason = nullptr);
