// The calculator's own binary form of a GROB, as backups and binary transfers keep it.
#pragma once
#include <cstdio>

#include "canvas/canvas.h"

// The object's prologue: the calculator's type code for a graphics object.
constexpr long GROB_PROLOGUE = 0x02B1E;

// True when the stream starts with "HPHP48-" or "HPHP49-" and a letter; the stream is then
// after those 8 bytes, else back at its start.
bool skip_binary_grob_header(FILE* file);

// Reads the prologue, the length, the height and the width that follow the header. False
// when the object is not a GROB, its length disagrees with its size, or the size is over
// the limits of a text GROB.
bool read_binary_grob_size(FILE* file, ImageSize& size);

// Reads the rows, ceil(width / 8) bytes each, bit 0 of a byte its leftmost pixel: 15 for a
// set pixel, 25 for a clear one; pixels past the end of a short file are clear.
void read_binary_grob_rows(FILE* file, ImageSize size, CellBuffer cells);
