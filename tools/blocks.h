// Block commands on a dragged-out rectangle of cells: erase, copy and move.
#pragma once

// Clears every cell of a dragged-out block.
void erase_block();
// Paints a copy of a block's set cells where the user drops it.
void copy_block();
// Like copy_block, with the source cleared before the copy is painted.
void move_block();
