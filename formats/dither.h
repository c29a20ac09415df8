// Grey made one bit by each method a picture may want: error diffusion (Floyd-Steinberg,
// Atkinson), ordered dithering (Bayer 4 x 4 and 8 x 8) and a plain threshold, after the
// grey's brightness and contrast are set.
#pragma once

#include "formats/grey_image.h"
#include "image/image.h"

enum class DitherMethod { FloydSteinberg, Atkinson, Bayer4, Bayer8, Threshold };

// The method's name as a person reads it ("Floyd-Steinberg", "ordered 4 x 4", ...).
const char* dither_method_name(DitherMethod method);

struct ToneOptions {
    DitherMethod method = DitherMethod::FloydSteinberg;
    double threshold_percent = 50;   // a threshold's level, and where error diffusion sets a pixel
    double brightness_percent = 50;  // 50 leaves the grey as it is; 0 makes it black, 100 white
    double contrast_percent = 100;   // 100 leaves the grey as it is; 0 makes it all middle grey
    bool invert = false;             // set and clear swapped afterwards
};

// The grey after contrast (about the middle) and then brightness: contrast c takes a value
// v to middle + (v - middle) x c / 100, brightness b adds (b - 50) / 50 of white, and the
// result stays within black and white. The defaults return the value itself.
double toned_grey(double value, double brightness_percent, double contrast_percent);

// Turns grey into a one-bit image by the method. False when out of memory. Grey of no
// pixels gives an empty image. Floyd-Steinberg and the threshold are grey_to_image's.
bool dither_grey(const GreyImage& grey, const ToneOptions& tone, Image& image);
