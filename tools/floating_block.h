// A block of pixels that floats under the pointer before a click lays it down, and what
// the keys do to it meanwhile: mirrors, a quarter turn, inversion.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "image/image.h"

class Page;

// The transform a key asks for while a block floats (X, Y, R, I in either case), or 0.
enum class BlockTransform { None, MirrorLeftRight, FlipTopBottom, TurnClockwise, Invert };
BlockTransform transform_of_key(uint8_t code);

// Does the transform to the block; false when it could not be had (out of memory), the
// block then left as it was.
bool apply_transform(BlockTransform transform, Image& block);

// A key the caller takes while the block floats (Tab for the text tool's next font); it
// may change the block. Keys it is not given, or does not want, are dropped.
using FloatingKey = std::function<void(uint8_t code, Image& block)>;

// The block's outline follows the pointer, its top-left at the pointer's cell, until a
// click drops it; the transform keys change the block and its outline at once (and are
// noted in done, when given). 1 when cancelled with Esc, else 0 with (x, y) the image
// pixel where its top-left goes.
int16_t float_block(Page& page, Image& block, int& x, int& y, const FloatingKey& other_key = {},
                    std::vector<BlockTransform>* done = nullptr);
