// The calculator's own binary form of a GROB, as backups and binary transfers keep it.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format's row: read, never written.
extern const ImageFormat BINARY_GROB_FORMAT;

// The object's prologue: the calculator's type code for a graphics object.
constexpr long GROB_PROLOGUE = 0x02B1E;

// The bytes a binary object begins with: "HPHP48-" or "HPHP49-" and a letter.
constexpr int BINARY_GROB_HEADER_BYTES = 8;
bool is_binary_grob_header(const uint8_t header[BINARY_GROB_HEADER_BYTES]);

// Reads the prologue, the length, the height and the width that follow the header. False
// when the object is not a GROB, its length disagrees with its size, or the size is over
// the limits of a text GROB.
bool read_binary_grob_size(FILE* file, long& width, long& height);

// Reads the rows, ceil(width / 8) bytes each, bit 0 of a byte its leftmost pixel, into the
// receiver; pixels past the end of a short file are clear. 0, or GROB_UNREADABLE for a
// read error.
int16_t read_binary_grob_rows(FILE* file, long width, long height, const GreyRowReceiver& receiver);
