// Alt+I: the image's size, asked for on the text screen.
#pragma once
#include <cstdint>

class Page;

// Reads a size typed as "131x64", "131 x 64" or "131 64": true with both numbers.
bool parse_image_size(const char* text, int& width, int& height);

// Asks for the new size; the image keeps its top-left pixels and is cut or extended
// (clear) at its right and bottom. Esc or an empty answer changes nothing; a size outside
// the image's limits is refused with a message. Returns 0.
int16_t image_size_command(Page& page);
