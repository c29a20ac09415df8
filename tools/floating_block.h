// A block of pixels that floats under the pointer before a click lays it down, shown as it
// would drop, and what the keys do to it meanwhile: mirrors, a quarter turn, inversion,
// doubling, halving, a turn by any angle and the paste mode.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "image/image.h"

class Page;

// The transform a key asks for while a block floats (X, Y, R, I, D, H in either case; A
// asks its angle), or None.
enum class BlockTransform { None, MirrorLeftRight, FlipTopBottom, TurnClockwise, Invert, Double, Halve, TurnByAngle };
BlockTransform transform_of_key(uint8_t code);

// A transform done to a floating block, with its angle for a turn by any angle.
struct BlockChange {
    BlockTransform transform = BlockTransform::None;
    double degrees = 0;
};

// Does the change to the block; false when it could not be had (out of memory, too large),
// the block then left as it was.
bool apply_transform(const BlockChange& change, Image& block);

// A key the caller takes while the block floats (Tab for the text tool's next font); it
// may change the block. Keys it is not given, or does not want, are dropped.
using FloatingKey = std::function<void(uint8_t code, Image& block)>;

// The block follows the pointer, its top-left at the pointer's cell, inside its outline
// and shown as it would drop, until a click drops it; the transform keys change it at
// once (and are noted in done, when given), K takes the next paste mode (ink, opaque, XOR;
// kept in *mode, when given, which starts as ink). The page keys carry it to another page
// (tools/page_turn.h), which is shown: page is then that one. 1 when cancelled with Esc,
// else 0 with (x, y) the pixel of page's image where its top-left goes.
int16_t float_block(Page*& page, Image& block, int& x, int& y, const FloatingKey& other_key = {},
                    std::vector<BlockChange>* done = nullptr, PasteMode* mode = nullptr);
