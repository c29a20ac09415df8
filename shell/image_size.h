// Alt+I: the image's size, asked for on the text screen.
#pragma once
#include <cstdint>

class Page;

// Reads a size typed as "131x64", "131 x 64" or "131 64": true with both numbers.
bool parse_image_size(const char* text, int& width, int& height);

// What the user answered to the size's question.
enum class SizeAnswer {
    Given,    // a size within the image's limits
    Empty,    // an empty answer
    Left,     // Esc
    Refused,  // no size, or one outside the limits: the message has been shown
};

// Asks "Image size (width x height): " on the text screen and reads the answer into width
// and height; a refusal's message opens with the headline.
SizeAnswer ask_image_size(int& width, int& height, const char* refusal);

// The text screen's message for a size that cannot be had, its headline and its reason,
// then a key.
void refuse_image_size(const char* headline, const char* why);

// Alt+I: asks for the new size; the image keeps its top-left pixels and is cut or extended
// (clear) at its right and bottom. Esc or an empty answer changes nothing; a size outside
// the image's limits is refused with a message. Returns 0.
int16_t image_size_command(Page& page);
