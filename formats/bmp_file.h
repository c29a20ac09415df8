// Windows and OS/2 bitmaps (BMP), read by a reader of our own: 1, 2, 4 and 8 bits with a
// palette (plain or run-length coded), 16, 24 and 32 bits (plain or by bit fields).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format table's row, read only.
extern const ImageFormat BMP_FORMAT;

// True when the first bytes are a bitmap's "BM".
bool is_bmp_signature(const uint8_t* bytes, size_t count);

// Reads a bitmap from bytes: the facts (its size), then (with a receiver) its rows as grey,
// alpha over white where bit fields give an alpha mask, pixels a run leaves out white.
// 0, GROB_REFUSED with the reason (a header or a coding not read, cut short, over the
// picture limits), the receiver's own answer, IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
int16_t read_bmp_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason = nullptr);
