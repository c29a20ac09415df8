// Screen primitives over the video BIOS and the framebuffer at A000h.
#include "device/screen.h"

#include "pc/regs.h"
#include "pc/vga.h"

// The primitives write straight into the rows of 320 bytes behind framebuffer, so screen_open must
// have set the address before draw_line or fill_box runs. The palette calls go through the video
// BIOS instead and do not use the address.
uint8_t* framebuffer = nullptr;

void screen_reset() { framebuffer = nullptr; }

void screen_open() {
    Regs r;
    r.ax = 0x0013;
    int10(r);
    framebuffer = vga().framebuffer;  // A000h:0000h
}

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t mode) {
    uint8_t c = static_cast<uint8_t>(colour);
    // Clipping point by point keeps the slope of a line whose ends lie off the screen.
    walk_line(x1, y1, x2, y2, 1, [&](int x, int y) {
        if (on_screen(x, y)) combine_pixel(framebuffer[y * SCREEN_WIDTH + x], c, mode);
    });
}

void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    // The corners must come in ascending order: with x2 < x1 or y2 < y1 nothing is drawn.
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
