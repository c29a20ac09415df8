// A grey page's files: its PNG in 8-bit grey, and an image opened as grey (veldor --grey N).
#pragma once
#include <cstdint>
#include <string>

#include "formats/image_rows.h"
#include "image/document.h"

class Page;

// Whether a save of the document to that name writes 8-bit grey: a grey page to a PNG.
bool saves_grey_png(const Document& document, const char* name);

// The 8-bit grey PNG of a grey image held stacked in that many planes (level 0 white, the
// highest black): true with the bytes, false when they cannot be made.
bool grey_png_bytes(const Image& stacked, int planes, std::string& bytes);

// The whole grey document as one PNG: its one frame, or its frames left to right.
bool document_grey_png_bytes(const Document& document, std::string& bytes);

// Opens the file as the page's image in the levels (2, 4 or 8): a GROB as its planes
// stacked, a picture quantised to them. 0, or a read's result with facts.reason saying why.
int16_t open_grey_file(Page& page, const char* name, int levels, ImageFacts& facts);
