// Grey made one bit a row at a time, top first, by each method a picture may want: error
// diffusion (Floyd-Steinberg, Atkinson) keeping only the rows of error still to come,
// ordered dithering (Bayer 4 x 4 and 8 x 8) and a plain threshold, the grey's brightness and
// contrast set first.
#pragma once
#include <cstdint>
#include <vector>

enum class DitherMethod { FloydSteinberg, Atkinson, Bayer4, Bayer8, Threshold };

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

// The rows of one picture, in turn: each row of width grey values (0 black to GREY_WHITE)
// becomes width pixels, eight to a byte, the leftmost the top bit, a set pixel a 1 and the
// bits past the width 0.
class RowDither {
public:
    void start(int width, const ToneOptions& tone);
    void row(const double* grey, uint8_t* bits);
    void row(const uint16_t* grey, uint8_t* bits);

private:
    template <class Grey>
    void dither_row(const Grey* grey, uint8_t* bits);

    int width_ = 0;
    long y_ = 0;
    ToneOptions tone_;
    bool toned_ = false;  // brightness or contrast is not as it was
    double threshold_ = 0, whole_threshold_ = 0;
    std::vector<double> error_[3];  // the rows of error to come, this one first
};
