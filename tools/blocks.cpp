// Erase, copy and move: the block is captured when picked and pasted where it is dropped.
#include "tools/blocks.h"

#include "canvas/canvas.h"
#include "tools/region.h"

void erase_block() {
    int16_t x1, y1, x2, y2;
    if (pick_region(x1, y1, x2, y2) == 1) return;
    clear_cells(x1, y1, x2, y2);
}

// Copy and move differ only in clearing the source before the paste.
static void copy_or_move(bool move) {
    CapturedRegion block;
    if (pick_and_capture(block) != RegionCapture::Captured) return;
    ImageSize size = block.size;
    if (size.width > 0 && size.height > 0) {
        int16_t px, py;
        if (place_block(px, py, static_cast<int16_t>(size.width * zoom), static_cast<int16_t>(size.height * zoom)) ==
            0) {
            if (move) clear_cells(block.x1, block.y1, block.x2, block.y2);
            paste_cells(px, py, size, block.cells);
        }
    }
    release_cell_buffer(block.cells);
}

void copy_block() { copy_or_move(false); }
void move_block() { copy_or_move(true); }
