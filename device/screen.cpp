// Screen primitives over the video BIOS and the framebuffer at A000h.
#include "device/screen.h"

#include "platform/regs.h"
#include "platform/vga.h"

uint8_t* framebuffer = nullptr;

void screen_open() {
    Regs r;
    r.ax = 0x0013;
    int10(r);
    framebuffer = vga().framebuffer;  // A000h:0000h
}

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t mode) {
    int x = x1, y = y1;
    int dx = x2 - x1, dy = y2 - y1;
    int column_step = 1, row_step = 1;
    if (dx < 0) {
        dx = -dx;
        column_step = -1;
    }
    if (dy < 0) {
        dy = -dy;
        row_step = -1;
    }
    int error = 0;
    uint8_t c = static_cast<uint8_t>(colour);
    if (dx > dy) {
        for (int i = 0; i <= dx; ++i) {
            if (on_screen(x, y)) combine_pixel(framebuffer[y * SCREEN_WIDTH + x], c, mode);
            x += column_step;
            error += dy;
            if (error > 0) {
                error -= dx;
                y += row_step;
            }
        }
    } else {
        for (int i = 0; i <= dy; ++i) {
            if (on_screen(x, y)) combine_pixel(framebuffer[y * SCREEN_WIDTH + x], c, mode);
            y += row_step;
            error += dx;
            if (error > 0) {
                error -= dy;
                x += column_step;
            }
        }
    }
}

void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (on_screen(x, y)) framebuffer[y * SCREEN_WIDTH + x] = static_cast<uint8_t>(colour);
        }
    }
}

static void dac_block(uint16_t function, PaletteTable* table) {
    Regs r;
    r.ax = function;
    r.bx = 0;
    r.cx = 256;
    r.es_dx = table->rgb;
    int10(r);
}

void write_palette(PaletteTable* table) { dac_block(0x1012, table); }
void read_palette(PaletteTable* table) { dac_block(0x1017, table); }
