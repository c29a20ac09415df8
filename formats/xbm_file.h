// The X bitmap format, as X11, GIMP and ImageMagick read it: C text of two defines and the
// rows' bytes, the leftmost pixel of each byte in bit 0.
#pragma once
#include <cstdio>

#include "formats/image_format.h"
#include "image/image.h"

// The format's row: saved under ".XBM", named after the file; only written.
extern const ImageFormat XBM_FORMAT;

// Writes to a stream opened "wb" "#define NAME_width W", "#define NAME_height H" and
// "static unsigned char NAME_bits[] = { ... };", the name a C identifier. False, writing
// nothing, for an image of no pixels.
bool write_xbm(FILE* stream, const Image& image, const char* name);
