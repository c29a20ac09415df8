// The text tool's command and the clipboard's: Alt+T, Ctrl+C and Ctrl+V.
#pragma once
#include <cstddef>

class Page;

// The most text a paste reads from the clipboard: a GROB of the largest image, its
// header and room for the white space of a wrapped one.
constexpr size_t CLIPBOARD_MAX_BYTES = 4u << 20;

// Alt+T: asks "Text: " on the text screen, then the text floats in the current font.
void text_command(Page& page);

// Ctrl+C: a region dragged out (Ctrl+A: the whole image) goes onto the clipboard as the
// text GROB F2 would save for it.
void copy_to_clipboard(Page& page);

// Ctrl+V: a text GROB on the clipboard floats as a block to place; anything else is
// refused with one line on the text screen.
void paste_from_clipboard(Page& page);
