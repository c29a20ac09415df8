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
    int16_t x1, y1, x2, y2;
    if (pick_region(x1, y1, x2, y2) == 1) return;
    ImageSize size = {static_cast<int16_t>((x2 - x1) / zoom), static_cast<int16_t>((y2 - y1) / zoom)};
    CellBuffer block = take_cell_buffer(size);
    if (block == nullptr) return;
    capture_cells(x1, y1, size, block);
    if (size.width > 0 && size.height > 0) {
        int16_t px, py;
        if (place_block(px, py, static_cast<int16_t>(size.width * zoom), static_cast<int16_t>(size.height * zoom)) ==
            0) {
            if (move) clear_cells(x1, y1, x2, y2);
            paste_cells(px, py, size, block);
        }
    }
    release_cell_buffer(block);
}

void copy_block() { copy_or_move(false); }
void move_block() { copy_or_move(true); }
