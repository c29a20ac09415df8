// The VGA adapter and its video BIOS services.
#include "pc/vga.h"

#include <cstring>

#include "pc/host.h"

VgaState& vga() {
    static VgaState state;
    return state;
}

void vga_load_default_palette(uint8_t dac[768]) {
    static const uint8_t ega[16][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
        {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
        {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
        {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};
    static const uint8_t grey[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                     0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    // Three intensities, each in three saturations: the five levels of one hue wheel.
    static const uint8_t levels[9][5] = {
        {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
        {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
        {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
    // The 24 steps of the wheel, blue - magenta - red - yellow - green - cyan, as level indices.
    static const uint8_t wheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    std::memset(dac, 0, 768);
    for (int i = 0; i < 16; ++i) std::memcpy(dac + 3 * i, ega[i], 3);
    for (int i = 0; i < 16; ++i) std::memset(dac + 3 * (16 + i), grey[i], 3);
    for (int group = 0; group < 9; ++group) {
        for (int step = 0; step < 24; ++step) {
            uint8_t* entry = dac + 3 * (32 + group * 24 + step);
            for (int c = 0; c < 3; ++c) entry[c] = levels[group][wheel[step][c]];
        }
    }
}

static void (*mode_hook)() = nullptr;

void vga_set_mode_hook(void (*hook)()) { mode_hook = hook; }

static void set_mode(uint8_t mode) {
    VgaState& v = vga();
    if (!v.window_opened) {
        v.window_opened = true;
        host_open_window();
    }
    v.mode = mode;
    if (mode == 0x13) {
        std::memset(v.framebuffer, 0, sizeof v.framebuffer);
    } else {
        for (uint16_t& cell : v.text) cell = 0x0720;
    }
    v.cursor_row = 0;
    v.cursor_column = 0;
    vga_load_default_palette(v.dac);
    if (mode_hook != nullptr) mode_hook();
}

void int10(Regs& r) {
    VgaState& v = vga();
    switch (r.ax) {
    case 0x0013:  // set video mode 13h: 320 x 200, 256 colours
    case 0x0003:  // set video mode 3: 80 x 25 colour text
        set_mode(r.al());
        return;
    case 0x1012:  // write a block of DAC registers: BX first, CX count, ES:DX table
    case 0x1017: {  // read a block of DAC registers
        int first = r.bx;
        int count = r.cx;
        if (first > 255 || r.es_dx == nullptr) return;
        if (first + count > 256) count = 256 - first;
        uint8_t* table = static_cast<uint8_t*>(r.es_dx);
        if (r.ax == 0x1012) {
            for (int i = 0; i < 3 * count; ++i) v.dac[3 * first + i] = table[i] & 0x3F;
        } else {
            std::memcpy(table, v.dac + 3 * first, 3 * count);
        }
        return;
    }
    default:
        return;
    }
}

void vga_reset() {
    VgaState& v = vga();
    v = VgaState{};
    for (uint16_t& cell : v.text) cell = 0x0720;
}
