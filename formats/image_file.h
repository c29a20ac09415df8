// The images the editor opens: a text GROB, a calculator binary object or a PNG.
#pragma once
#include <cstdint>

#include "canvas/canvas.h"

// True when a file is read as a PNG: its name ends in ".PNG", or it begins like one.
bool is_png_image(const char* name);

// The size an image file states (a PNG's may be over a GROB's limits): 0, or a reader result.
int16_t probe_image_size(const char* name, ImageSize* size);

// Reads that part into cells: 0, a reader result (GROB_REFUSED when the file no longer
// holds it), or IMAGE_CANCELLED when the progress step stopped it. A GROB is read at once;
// a PNG (which may be large) tells the progress step how far it has come.
struct ReadProgress;
int16_t read_image_part(const char* name, CellBuffer cells, ImageSize part, const ReadProgress* progress = nullptr);
