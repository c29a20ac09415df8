// Cells on the framebuffer: painting, clearing, reading back, pasting, grid and status bar.
#include "canvas/canvas.h"

#include <cstring>
#include <new>

#include "device/mouse.h"

int16_t zoom = 2;
ImageSize canvas_size = {159, 93};

void canvas_reset() {
    zoom = 2;
    canvas_size = {159, 93};
}

CellBuffer take_cell_buffer(ImageSize size) {
    uint16_t bytes = static_cast<uint16_t>(static_cast<uint16_t>(size.width) * static_cast<uint16_t>(size.height));
    return new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes];
}

void release_cell_buffer(CellBuffer buffer) { delete[] buffer; }

void draw_cell(int16_t x, int16_t y, uint8_t colour, int16_t mode) {
    put_pixel(x, y, colour, mode);
    put_pixel(static_cast<int16_t>(x + 1), y, colour, mode);
    put_pixel(x, static_cast<int16_t>(y + 1), colour, mode);
    put_pixel(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), colour, mode);
    if (zoom == 3) {
        put_pixel(static_cast<int16_t>(x + 2), y, colour, mode);
        put_pixel(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 1), colour, mode);
        put_pixel(x, static_cast<int16_t>(y + 2), colour, mode);
        put_pixel(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 2), colour, mode);
        put_pixel(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), colour, mode);
    }
}

void draw_grid() {
    for (int16_t y = 0; y < 185; y = static_cast<int16_t>(y + zoom)) {
        for (int16_t x = 0; x < 317; x = static_cast<int16_t>(x + zoom)) put_pixel(x, y, GRID_COLOUR, DRAW_SET);
    }
}

void clear_canvas() { std::memset(framebuffer, 0, 320 * 186); }

void clear_cells(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    the_mouse.hide();
    for (int16_t y = y0; y < y1; y = static_cast<int16_t>(y + zoom)) {
        for (int16_t x = x0; x < x1; x = static_cast<int16_t>(x + zoom)) {
            draw_cell(x, y, BLANK_COLOUR, DRAW_SET);
            put_pixel(x, y, GRID_COLOUR, DRAW_SET);
        }
    }
    the_mouse.show();
}

void capture_cells(int16_t x0, int16_t y0, ImageSize size, CellBuffer buffer) {
    the_mouse.hide();
    unsigned index = 0;
    uint16_t y_end = static_cast<uint16_t>(y0 + size.height * zoom);
    uint16_t x_end = static_cast<uint16_t>(x0 + size.width * zoom);
    for (uint16_t y = static_cast<uint16_t>(y0); y < y_end; y = static_cast<uint16_t>(y + zoom)) {
        for (uint16_t x = static_cast<uint16_t>(x0); x < x_end; x = static_cast<uint16_t>(x + zoom)) {
            buffer[index++] = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    }
    the_mouse.show();
}

void paste_cells(int16_t x0, int16_t y0, ImageSize size, const uint8_t* buffer) {
    the_mouse.hide();
    int x_end = x0 + size.width * zoom;
    int y_end = y0 + size.height * zoom;
    if (x_end > 317) x_end = 317;
    if (y_end > 185) y_end = 185;
    int row = 0;
    for (int y = y0; y < y_end; y += zoom, ++row) {
        unsigned index = static_cast<unsigned>(row * size.width);
        for (int x = x0; x < x_end; x += zoom) {
            if (buffer[index] != GRID_COLOUR) {
                draw_cell(static_cast<int16_t>(x), static_cast<int16_t>(y), buffer[index], DRAW_SET);
            }
            ++index;
        }
    }
    the_mouse.show();
}

void draw_status_bar() {
    PaletteTable table;
    read_palette(&table);
    int grey = 31;
    for (int entry = 100; entry <= 106; ++entry, grey += 4) std::memset(table.rgb + 3 * entry, grey, 3);
    for (int entry = 107; entry <= 114; ++entry, grey -= 4) std::memset(table.rgb + 3 * entry, grey, 3);
    write_palette(&table);
    for (int16_t row = 186; row <= 199; ++row) {
        draw_line(0, row, 319, row, static_cast<int16_t>(BAR_FIRST_COLOUR + (row - 186)), DRAW_SET);
    }
}
