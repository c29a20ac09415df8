// PNG files made for the tests with libpng itself, in any colour type, depth and interlacing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngFixture {
    int width = 0, height = 0;
    int colour_type = 0;  // PNG_COLOR_TYPE_...
    int bit_depth = 8;
    bool interlaced = false;
    // Samples row by row, channel by channel, at the bit depth (palette indices for a
    // palette image); a palette of RGB triples; a tRNS alpha per palette entry.
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> palette_alpha;
    int rows_written = -1;  // -1: all rows and the end; else stop after so many rows
};

// Writes the fixture to a file; false when libpng refused it.
bool write_png_fixture(const std::string& path, const PngFixture& fixture);

// What libpng says of a PNG file: size, depth and colour type, and its rows unpacked to
// one byte a sample. False when it cannot be read.
struct PngFacts {
    int width = 0, height = 0, bit_depth = 0, colour_type = 0;
    std::vector<std::vector<uint8_t>> rows;
};
bool read_png_facts(const std::string& path, PngFacts& facts);
