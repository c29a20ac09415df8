// Block commands on a dragged-out rectangle of cells: erase, copy and move.
#pragma once

void erase_block();
void copy_block();
void move_block();
