// The calculator's own binary form of a GROB, as backups and binary transfers keep it: the
// "HPHP48-" or "HPHP49-" header, then the object as the calculator stores it, which it takes
// as it is in a binary transfer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The format's row: read whatever a file's name, saved under ".HP" for the options' model.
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

// The largest object length the calculator's 20-bit length field holds, in nibbles: an image
// whose rows need more (2,048 x 2,048, 4,096 x 1,024) is no object it can keep.
constexpr long HP_OBJECT_MAX_LENGTH = 0xFFFFF;

// True when the image fits in one object.
bool fits_hp_object(const Image& image);

// Writes the image to a stream opened "wb": the header, the prologue, the length, the height
// and the width (five nibbles each, low nibble first), then the rows, (width + 7) / 8 bytes
// each, the leftmost pixel in bit 0. False, writing nothing, when the image does not fit.
bool write_hp_object(FILE* stream, const Image& image, CalculatorModel model);

// The calculator a binary object's first bytes name (the HP 48 for anything but "HPHP49-").
CalculatorModel hp_object_model(const uint8_t* first, size_t count);
