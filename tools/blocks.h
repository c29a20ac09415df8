// Block commands on a dragged-out rectangle of cells: erase, copy and move; and the
// placing of a block from elsewhere (the clipboard, the text tool).
#pragma once
#include "image/image.h"

class Page;

// Clears every cell of a dragged-out block.
void erase_block(Page& page);
// Paints a copy of a block's set cells where the user drops it (the transform keys of a
// floating block work meanwhile), on the page shown then: the page keys carry it.
void copy_block(Page& page);
// Like copy_block, with the source cleared, on its own page, before the copy is painted.
void move_block(Page& page);
// Floats the block under the pointer, transforms and all, and paints its set cells where
// a click drops it, on the page shown then. False when Esc cancelled it (nothing changes).
bool drop_block(Page& page, Image& block);
// W: lifts the ink connected to the clicked set pixel as a floating block, its place
// cleared, and lays it where a click drops it (on the page shown then); Esc puts it back.
void lift_ink_shape(Page& page);
