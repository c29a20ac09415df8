// Pictures for the decoders' tests: made by ImageMagick in the test, decoded by a decoder
// into grey rows, and compared with the same picture read as a PNG.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/image_rows.h"

// Runs ImageMagick's convert with the arguments (a shell's words); true when it succeeded.
bool run_convert(const std::string& arguments);

using PictureDecoder = int16_t (*)(const uint8_t*, size_t, ImageFacts&, const GreyRowReceiver*, std::string*);

// What a decoder made of bytes: its result, the size, every grey value row by row, the
// reason of a refusal, and whether the rows came top first, each once, after begin.
struct Decoded {
    int16_t result = 0;
    long width = 0, height = 0;
    std::vector<uint16_t> grey;
    std::string reason;
    bool rows_in_order = true;
};
Decoded decode_bytes(PictureDecoder decoder, const std::string& bytes);

// The grey of a PNG file as the image reader hands it on (empty when it is no PNG).
Decoded decode_png_file(const std::string& path);

// Grey as rows of '#' (darker than half) and '.'.
std::vector<std::string> grey_picture(const Decoded& decoded);
