// The 8 x 16 glyphs the text screen is drawn with, read from a PSF console font.
#pragma once
#include <cstdint>

struct TextFont {
    uint8_t glyphs[256][16];  // by character code; bit 7 of a row is its leftmost pixel
    bool loaded;
};

// Reads the font named by VELDOR_FONT, else the console font that Debian's
// console-setup-linux installs. Without one, characters show as plain bars.
TextFont load_text_font();

// Parses a PSF 1 or 2 font of 8 x 16 glyphs (already uncompressed) into `font`.
bool parse_psf_font(const uint8_t* data, long size, TextFont& font);
