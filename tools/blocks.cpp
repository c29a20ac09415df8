// Erase, copy, move and paste: the block is copied out of the document when picked (or
// comes from elsewhere), floats until a click, and is laid back where it is dropped, cut
// at the document's edges.
#include "tools/blocks.h"

#include "tools/drawing_style.h"
#include "tools/floating_block.h"
#include "tools/region.h"

void erase_block(Page& page) {
    Rect area;
    if (pick_region(page, area) == 1) return;
    page.document().fill(area, false);
    page.view().paint(area);
}

// Copy and move differ only in clearing the source before the paste.
static void copy_or_move(Page& page, bool move) {
    CapturedRegion block;
    if (pick_and_capture(page, block) != RegionCapture::Captured || block.block.empty()) return;
    int x, y;
    PasteMode mode = PasteMode::Ink;
    if (float_block(page, block.block, x, y, {}, nullptr, &mode) != 0) return;
    if (move) page.document().fill(block.area, false);
    page.view().paint(block.area);
    lay_block(tool_context(page), block.block, x, y, mode);
}

void copy_block(Page& page) { copy_or_move(page, false); }
void move_block(Page& page) { copy_or_move(page, true); }

bool drop_block(Page& page, Image& block) {
    if (block.empty()) return false;
    int x, y;
    PasteMode mode = PasteMode::Ink;
    if (float_block(page, block, x, y, {}, nullptr, &mode) != 0) return false;
    lay_block(tool_context(page), block, x, y, mode);
    return true;
}
