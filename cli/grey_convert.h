// The converter's grey images: a stacked GROB, or a picture quantised to the levels, written
// as an 8-bit grey PNG or as the stacked one-bit image in any other format.
#pragma once

#include "formats/grey_reader.h"
#include "formats/image_format.h"

// Converts in to out (written in its format, a PNG as 8-bit grey) as a grey image of the
// levels: the exit code, 0 done, 1 when in cannot be read as one or out cannot be written,
// 2 when a GROB is given a picture's reduction or tone.
int convert_grey(const char* in, const char* out, int levels, const ImageFormat& written, const WriteOptions& options,
                 const GreyReadOptions& read_options);
