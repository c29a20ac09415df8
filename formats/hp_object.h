// Writing a GROB as the calculator's binary object: the "HPHP48-" or "HPHP49-" header, then
// the object as the calculator stores it, which it takes as it is in a binary transfer.
#pragma once
#include <cstdio>

#include "image/image.h"

// Which calculator the header names: the HP 48 series, or the HP 49G, 49g+, 48gII and 50g.
enum class CalculatorModel { Hp48, Hp49 };

// The largest object length the calculator's 20-bit length field holds, in nibbles: an image
// whose rows need more (2,048 x 2,048, 4,096 x 1,024) is no object it can keep.
constexpr long HP_OBJECT_MAX_LENGTH = 0xFFFFF;

// True when the image fits in one object.
bool fits_hp_object(const Image& image);

// Writes the image to a stream opened "wb": the header, the prologue, the length, the height
// and the width (five nibbles each, low nibble first), then the rows, (width + 7) / 8 bytes
// each, the leftmost pixel in bit 0. False, writing nothing, when the image does not fit.
bool write_hp_object(FILE* stream, const Image& image, CalculatorModel model);
