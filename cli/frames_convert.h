// The converter's frames: a list of GROBs written as a sheet of its frames left to right
// (or as a list again), and a sheet cut into frames of equal width.
#pragma once

#include <cstdio>

#include "formats/image_format.h"

// When the input (opened at its start) is a list of GROBs, or `frames` (0: not given) asks
// a sheet to be cut, converts it to the output (a list in a text GROB file, else a sheet)
// and sets *handled: the exit code. Otherwise *handled is false and the input is back at
// its start.
int convert_frames(FILE* file, const char* in, const char* out, long frames, const ImageFormat& written,
                   const WriteOptions& options, bool& handled);
