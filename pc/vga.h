// The VGA adapter: mode 13h framebuffer, DAC, text mode 3 buffer, and INT 10h.
#pragma once
#include <cstdint>
#include "pc/regs.h"

constexpr int VGA_WIDTH = 320;
constexpr int VGA_HEIGHT = 200;
constexpr int VGA_FRAMEBUFFER_BYTES = VGA_WIDTH * VGA_HEIGHT;
constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

struct VgaState {
    uint8_t mode = 3;                               // the PC starts in text mode
    uint8_t framebuffer[VGA_FRAMEBUFFER_BYTES] = {};  // segment A000h
    uint8_t dac[768] = {};                          // 6-bit red, green, blue per register
    uint16_t text[TEXT_COLUMNS * TEXT_ROWS] = {};   // character | attribute << 8
    int cursor_row = 0;
    int cursor_column = 0;
    bool window_opened = false;                     // a mode set has reached the host
};

VgaState& vga();

// Video BIOS: AX=0013h / 0003h set mode, AX=1012h write DAC block, AX=1017h read DAC block.
void int10(Regs& r);

// Loads the standard default mode 13h palette into `dac`.
void vga_load_default_palette(uint8_t dac[768]);

// Six-bit DAC value shown as eight bits.
inline uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Puts the adapter back into its power-on state (tests).
void vga_reset();

// Registers the routine called after every video mode set (the mouse driver's, which drops
// the background it saved: it belonged to the old screen). A reset keeps it.
void vga_set_mode_hook(void (*hook)());
