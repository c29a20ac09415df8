// A grey block's levels, laid by the drawing style one level at a time in the pen.
#include "tools/grey_block.h"

#include "tools/drawing_style.h"

// Splits a grey block into one image per level above 0, repeats the block's transforms on each,
// and lays them back by moving the pen through the levels. An empty list of levels means there is
// nothing grey to keep, and the block is then laid as plain ink in the pen's level.
bool capture_block_levels(const Document& document, Rect area, BlockLevels& levels) {
    levels = BlockLevels{};
    if (!document.grey()) return true;
    area = intersect(area, document.bounds());
    // Level 0 gets no image, so level n sits at index n - 1: with 4 levels there are three images,
    // and level 3 is at index 2.
    levels.levels.resize(static_cast<size_t>(document.levels() - 1));
    for (Image& level : levels.levels) {
        if (!level.create(area.width, area.height)) {
            levels = BlockLevels{};
            return false;
        }
    }
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const int level = document.level(area.x + x, area.y + y);
            if (level > 0) levels.levels[level - 1].set(x, y, true);
        }
    }
    // Kept for comparison when laying: a document with another number of planes gets the plain
    // block, since its levels would not match.
    levels.planes = document.planes();
    return true;
}

void keep_levels_under(const Image& block, BlockLevels& levels) {
    for (Image& level : levels.levels)
        for (int y = 0; y < level.height(); ++y)
            for (int x = 0; x < level.width(); ++x)
                if (!block.get(x, y)) level.set(x, y, false);
}

bool follow_block_changes(const std::vector<BlockChange>& done, BlockLevels& levels) {
    for (const BlockChange& change : done) {
        // An inversion sets pixels that had no level above 0, so no image could say which level
        // they take.
        bool followed = change.transform != BlockTransform::Invert;
        for (Image& level : levels.levels) followed = followed && apply_transform(change, level);
        if (!followed) {
            // A failure may come after some images have changed, leaving them out of step with one
            // another, so all are dropped.
            levels = BlockLevels{};
            return false;
        }
    }
    return true;
}

void paste_block_levels(Document& document, const Image& block, const BlockLevels& levels, int x, int y) {
    if (levels.levels.empty() || levels.planes != document.planes()) {
        document.paste(block, x, y, PasteMode::Ink);
        return;
    }
    const int pen = document.pen_level();
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        document.set_pen_level(static_cast<int>(i) + 1);
        document.paste(levels.levels[i], x, y, PasteMode::Ink);
    }
    // The pen level belongs to the document, so the user's own must be put back after the loop.
    document.set_pen_level(pen);
}

void lay_block_levels(ToolContext page, const Image& block, const BlockLevels& levels, int x, int y, PasteMode mode) {
    Document& document = page.document;
    // XOR has no one level to lay: it flips as a one-bit block does.
    if (levels.levels.empty() || levels.planes != document.planes() || mode == PasteMode::Xor) {
        lay_block(page, block, x, y, mode);
        return;
    }
    const int pen = document.pen_level();
    // Opaque: the block's clear pixels clear what is under them, then each level's ink.
    if (mode == PasteMode::Replace) lay_block(page, block, x, y, PasteMode::Replace);
    // Each level is laid as ink even in opaque mode; laid opaque, each would clear the levels put
    // down before it.
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        document.set_pen_level(static_cast<int>(i) + 1);
        lay_block(page, levels.levels[i], x, y, PasteMode::Ink);
    }
    document.set_pen_level(pen);
}
