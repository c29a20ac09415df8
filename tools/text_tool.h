// The text tool: a line of text drawn in a font of the list floats like a copied block.
#pragma once
#include <vector>

#include "formats/text_render.h"

class Page;

enum class TextPlacement { Placed, Cancelled, CannotDraw };

// Floats the text drawn in the current font of the list under the pointer; Tab draws it
// again in the next font that can draw it (and that font becomes the current one), with
// the transforms done so far done again; a click sets its ink pixels. CannotDraw when no
// font of the list can draw it (a line too large for an image).
TextPlacement place_text(Page& page, const char* text, const std::vector<TextFace>& fonts);

// Back to the first font of the list, as at start-up.
void text_tool_reset();
