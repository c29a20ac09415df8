// Erase, copy, move and paste: the block is copied out of the document when picked (or
// comes from elsewhere), floats until a click, and is laid back where it is dropped, cut
// at the document's edges.
#include "tools/blocks.h"

#include "tools/drawing_style.h"
#include "tools/floating_block.h"
#include "tools/grey_block.h"
#include "tools/region.h"

void erase_block(Page& page) {
    Rect area;
    if (pick_region(page, area) == 1) return;
    page.document().fill(area, false);
    page.view().paint(area);
}

// Copy and move differ only in clearing the source before the paste. The block may be
// carried to another page: the source is cleared on its own page, the copy laid on the one
// shown. A grey page's block keeps its levels (without the memory for them, the pen's).
static void copy_or_move(Page& page, bool move) {
    CapturedRegion block;
    if (pick_and_capture(page, block) != RegionCapture::Captured || block.block.empty()) return;
    BlockLevels levels;
    capture_block_levels(page.document(), block.area, levels);
    int x, y;
    PasteMode mode = PasteMode::Ink;
    Page* target = &page;
    std::vector<BlockChange> done;
    if (float_block(target, block.block, x, y, {}, &done, &mode) != 0) return;
    follow_block_changes(done, levels);
    if (move) page.document().fill(block.area, false);
    if (target == &page) page.view().paint(block.area);
    lay_block_levels(tool_context(*target), block.block, levels, x, y, mode);
}

void copy_block(Page& page) { copy_or_move(page, false); }
void move_block(Page& page) { copy_or_move(page, true); }

bool drop_block(Page& page, Image& block) {
    if (block.empty()) return false;
    int x, y;
    PasteMode mode = PasteMode::Ink;
    Page* target = &page;
    if (float_block(target, block, x, y, {}, nullptr, &mode) != 0) return false;
    lay_block(tool_context(*target), block, x, y, mode);
    return true;
}
