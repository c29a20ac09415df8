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
bool is_tiff_signature(const uint8_t* bytes, size_t count);

// Reads the first page of a TIFF from bytes: the facts (its size), then (with a receiver)
// its rows as grey. 0, GROB_REFUSED with libtiff's reason, the receiver's own answer,
// IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
int16_t read_tiff_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                        std::string* reason = nullptr);
