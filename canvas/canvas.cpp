// Cells on the framebuffer and the status bar.
#include "canvas/canvas.h"

#include <cstring>

#include "device/mouse.h"

void draw_cell(int16_t x, int16_t y, int size, uint8_t colour, int16_t mode) {
    // A size of 0 or less paints nothing.
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            put_pixel(static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy), colour, mode);
        }
    }
}

void draw_status_bar() {
    PaletteTable table;
    // Read first because the whole table is written back: entries outside the ramp keep their
    // colours.
    read_palette(&table);
    int grey = 31;
    // Grey rises by 4 from 31 at entry 100 to 55 at 106; the last increment leaves 59, the peak,
    // for entry 107, and the next loop falls back to 31 at 114.
    for (int entry = 100; entry <= 106; ++entry, grey += 4) std::memset(table.rgb + 3 * entry, grey, 3);
    for (int entry = 107; entry <= 114; ++entry, grey -= 4) std::memset(table.rgb + 3 * entry, grey, 3);
    write_palette(&table);
    for (int16_t row = 186; row <= 199; ++row) {
        // Row 186 takes entry 100 and row 199 entry 113, so the brightest line is row 193.
        draw_line(0, row, 319, row, static_cast<int16_t>(BAR_FIRST_COLOUR + (row - 186)), DRAW_SET);
    }
}
