// A User RPL program in the calculator's text form that shows an image full screen until a
// key is pressed: the image in a .PRG file the calculator reads in an ASCII transfer.
#pragma once
#include <cstdio>

#include "formats/image_format.h"
#include "image/image.h"

// The format's row: saved under ".PRG"; only written.
extern const ImageFormat GROB_PROGRAM_FORMAT;

// The header line: translation mode 3, so that the program's brackets are "\<<" and "\>>".
constexpr char GROB_PROGRAM_HEADER[] = "%%HP: T(3)A(D)F(.);\r\n";

// Writes to a stream opened "wb" the header line, then
// "\<< GROB W H DIGITS PICT STO { } PVIEW 0 WAIT DROP \>>", the GROB exactly as a text GROB
// file holds it. False (the stream's bytes not to be kept) when its memory cannot be had.
bool write_grob_program(FILE* stream, const Image& image);
