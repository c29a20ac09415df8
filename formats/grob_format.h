// The HP 48 ASCII transfer form of a graphics object: header, size, hexadecimal rows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"
#include "image/image.h"

// The 26 bytes every file written here begins with.
constexpr char GROB_PREAMBLE[] = "%%HP: T(1)A(R)F(.);\r\nGROB ";
constexpr int GROB_PREAMBLE_BYTES = 26;

// The largest width or height a header may state, and the largest image in pixels it may
// state, as for a PNG: one over an Image's limits is read row by row as its top-left part,
// or refused as too large where the whole is needed, and the converter can shrink it.
constexpr long GROB_MAX_SIDE = 32767;
constexpr long GROB_MAX_PIXELS = 64000000;

// The longest header a file may have: the "%%HP:" line, the keyword, the numbers and every
// separator before the first data digit. Past it the file is not a GROB file.
constexpr long GROB_MAX_HEADER_BYTES = 4096;

// The format's row: the calculator's text form, read from and saved as ".GRO" files.
extern const ImageFormat TEXT_GROB_FORMAT;

// Writes the whole file for the area of an image (its size as the header's; pixels outside
// the image are clear) to a stream opened "wb". An area of no pixels writes its two
// numbers and no digits, as a zero-width pick saves.
void write_grob(FILE* stream, const Image& image, Rect area);
inline void write_grob(FILE* stream, const Image& image) { write_grob(stream, image, image.bounds()); }

// The same file as bytes in memory (empty when out of memory).
std::string grob_bytes(const Image& image, Rect area);
inline std::string grob_bytes(const Image& image) { return grob_bytes(image, image.bounds()); }

// Reads a text GROB's header from the stream's position: an optional "%%HP:" line (in
// either letter case), "GROB", the width and the height; the stream is left at the first
// data digit. False for anything that is not such a header or states a size over the limits.
bool read_grob_header(FILE* file, long& width, long& height);

// Reads the digits after the header into the receiver, a row at a time: white space among
// them (a wrapped file) is skipped, any other character that is no hexadecimal digit
// refuses the file; pixels past the end of a short file are clear, and what follows the
// last digit is not looked at. 0 or GROB_REFUSED (GROB_UNREADABLE for a read error).
int16_t read_grob_rows(FILE* file, long width, long height, const GreyRowReceiver& receiver);
