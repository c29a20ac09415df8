// Turning a one-bit image by any angle about its centre, keeping its edges clean.
#pragma once
#include "image/image.h"

// Turns the image clockwise by the angle about its centre, into an image just large enough
// to hold the turned rectangle. A multiple of 90 degrees is exact: quarter turns. Any other
// angle enlarges the image with an edge-keeping pixel-art scaler (Scale2x, twice), turns
// that, and takes each pixel back from the majority of its part, so straight edges stay
// straight and no lone pixels or holes appear along them. False (and the image left as it
// was) when the turned size does not fit an image or the memory cannot be had.
bool turn_by_degrees(Image& image, double degrees);
