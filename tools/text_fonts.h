// The text tool's fonts: the files VELDOR_TEXT_FONTS lists, or the default small bitmap
// fonts, each read and opened; a font that cannot be read is skipped.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/text_render.h"

// Opens the fonts of the list in its order, leaving out those that cannot be read.
std::vector<TextFace> open_text_fonts();

// Reads a whole ordinary file (never blocking on a pipe or a device) of at most max_bytes.
bool read_whole_file(const char* path, size_t max_bytes, std::vector<uint8_t>& bytes);
