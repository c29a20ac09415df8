// A block of a grey page carried with its levels: beside the block that floats (where the
// ink is), one picture for each level above 0 of where that level lies, changed by the same
// transforms, and laid level by level where the block drops.
#pragma once
#include <vector>

#include "image/image.h"
#include "tools/floating_block.h"
#include "tools/tool_loop.h"

struct BlockLevels {
    int planes = 1;             // the grey page's they came from (1: none, a one-bit block)
    std::vector<Image> levels;  // [L - 1]: where level L lies in the block
};

// The levels of the rectangle of a grey document (none for a one-bit one). False when the
// memory cannot be had.
bool capture_block_levels(const Document& document, Rect area, BlockLevels& levels);

// Keeps only the levels under the block's ink (a shape lifted from its sheet).
void keep_levels_under(const Image& block, BlockLevels& levels);

// Does the block's transforms, in their order, to the levels too. False (the levels then
// dropped) for an inversion, which has no levels of its own, or without the memory.
bool follow_block_changes(const std::vector<BlockChange>& done, BlockLevels& levels);

// Pastes the block's ink at (x, y), each pixel in its own level (with no levels, in the
// pen's), with no drawing style: a block put back where it was.
void paste_block_levels(Document& document, const Image& block, const BlockLevels& levels, int x, int y);

// Lays the block at (x, y) as lay_block does, each pixel in its own level when the page is
// of the levels' planes (a block with none, or on a page of other levels, in the pen's).
void lay_block_levels(ToolContext page, const Image& block, const BlockLevels& levels, int x, int y, PasteMode mode);
