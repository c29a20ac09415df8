// The converter: veldor --convert IN OUT [--threshold P] [--dither] [--fit WxH] [--invert] [--scale N].
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "canvas/canvas.h"

constexpr const char* CONVERT_USAGE =
    "Usage: veldor --convert IN OUT [--threshold P] [--dither] [--fit WxH] [--invert] [--scale N]";

// The result of convert_image_file besides 0 and the readers' results: the image would be
// over a GROB's limits (size then holds the size it would have).
constexpr int16_t CONVERT_TOO_LARGE = -10;

struct ConvertOptions {
    double threshold_percent = 50;
    bool dither = false;
    long fit_width = 0, fit_height = 0;  // 0 x 0: no box
    bool invert = false;
};

// Reads a text GROB, a binary object or a PNG and turns it into cells of a GROB's size:
// 0, a reader result of grob_format.h, CONVERT_TOO_LARGE, or IMAGE_CANCELLED when the
// progress step (if any) stopped it.
struct ReadProgress;
int16_t convert_image_file(const char* name, const ConvertOptions& options, std::vector<uint8_t>& cells,
                           ImageSize& size, const ReadProgress* progress = nullptr);

// The bytes of the text GROB file for cells, exactly as a save writes them.
std::string grob_file_bytes(ImageSize size, const uint8_t* cells);

// True for an option that only the converter takes, such as "--fit".
bool is_convert_option(const char* argument);

// The command: argv[1] is "--convert". Returns the exit code: 0 done, 1 a file could not be
// read or written, 2 bad arguments.
int convert_main(int argc, char** argv);
