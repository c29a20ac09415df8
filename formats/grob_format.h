// The HP 48 ASCII transfer form of a graphics object: header, size, hexadecimal rows.
#pragma once
#include <cstdint>
#include <cstdio>

#include "canvas/canvas.h"
#include "image/image.h"

// The 26 bytes every file written here begins with.
constexpr char GROB_PREAMBLE[] = "%%HP: T(1)A(R)F(.);\r\nGROB ";
constexpr int GROB_PREAMBLE_BYTES = 26;

// Results of the readers besides 0: there is no such file, it is not a GROB file, or it
// exists and cannot be read (no permission, a read error).
constexpr int16_t GROB_NOT_OPENED = -1;
constexpr int16_t GROB_REFUSED = -2;
constexpr int16_t GROB_UNREADABLE = -3;

// The largest width or height a header may state, and the largest image in pixels (the
// largest the editor holds; a wider one is read so that it can be refused by name).
constexpr long GROB_MAX_SIDE = 32767;
constexpr long GROB_MAX_PIXELS = Image::MAX_PIXELS;

// The longest header a file may have: the "%%HP:" line, the keyword, the numbers and every
// separator before the first data digit. Past it the file is not a GROB file.
constexpr long GROB_MAX_HEADER_BYTES = 4096;

// Opens an image file to read (ordinary files only, without blocking). On failure, nullptr
// with the reason in failure: one of the results above.
FILE* open_image_file(const char* name, int16_t& failure);

// Writes the whole file for an image of size with its cells to a stream opened "wb".
void write_grob(FILE* stream, ImageSize size, const uint8_t* cells);

// The readers below take a text GROB or a calculator binary object alike.

// Reads a file's pixels into cells, taken for `expected` (the size its probe found):
// 15 for a set pixel, 25 for a clear one; pixels past the end of a short file are clear.
// A file that now states another size (it changed since it was probed) is refused rather
// than read past the cells.
int16_t read_grob(const char* name, CellBuffer cells, ImageSize expected);

// Reads only the width and height a file states.
int16_t probe_grob_size(const char* name, ImageSize* size);

// The nibble of one data character: "0"-"9" 0-9, "A"-"F" and "a"-"f" 10-15.
uint8_t grob_nibble(int ch);
