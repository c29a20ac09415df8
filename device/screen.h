// The mode 13h framebuffer: pixel, line and box primitives and the DAC palette.
#pragma once
#include <cstdint>

enum DrawMode : int16_t { DRAW_OR = 0, DRAW_AND = 1, DRAW_XOR = 2, DRAW_SET = 3 };

constexpr int16_t SCREEN_WIDTH = 320;
constexpr int16_t SCREEN_HEIGHT = 200;

// 256 DAC registers of red, green and blue, six bits each.
struct PaletteTable {
    uint8_t rgb[768];
};

// The framebuffer's address; unset until screen_open.
extern uint8_t* framebuffer;

// Forgets the framebuffer's address, as before the first screen_open.
void screen_reset();

// Sets video mode 13h (every pixel 0) and takes the framebuffer's address.
void screen_open();

// True for a position inside the 320 x 200 screen.
inline bool on_screen(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

// Combines a colour with a framebuffer byte by the mode; an unknown mode leaves it.
inline void combine_pixel(uint8_t& byte, uint8_t colour, int16_t mode) {
    switch (static_cast<uint16_t>(mode)) {
    case DRAW_OR: byte |= colour; return;
    case DRAW_AND: byte &= colour; return;
    case DRAW_XOR: byte ^= colour; return;
    case DRAW_SET: byte = colour; return;
    default: return;
    }
}

// Combines a colour with pixel (x, y) by the mode; pixels off the screen are not written.
inline void put_pixel(int16_t x, int16_t y, int16_t colour, int16_t mode) {
    if (on_screen(x, y)) combine_pixel(framebuffer[y * SCREEN_WIDTH + x], static_cast<uint8_t>(colour), mode);
}

// The colour of pixel (x, y); 0 off the screen.
inline uint8_t get_pixel(int16_t x, int16_t y) { return on_screen(x, y) ? framebuffer[y * SCREEN_WIDTH + x] : 0; }

// Walks the line from (x1, y1) to (x2, y2), both inclusive, in steps of `unit` along both
// axes, calling plot(x, y) at each point: one point per step along the longer axis, the
// shorter one moving as soon as any error has built up. The pixel line walks in steps of 1,
// the cell line in cells.
template <typename Plot>
void walk_line(int x1, int y1, int x2, int y2, int unit, Plot plot) {
    int x = x1, y = y1;
    int dx = x2 - x1, dy = y2 - y1;
    int column_step = unit, row_step = unit;
    if (dy < 0) {
        dy = -dy;
        row_step = -unit;
    }
    if (dx < 0) {
        dx = -dx;
        column_step = -unit;
    }
    int error = 0;
    if (dx > dy) {
        for (int i = 0; i < dx + 1; i += unit) {
            plot(x, y);
            x += column_step;
            error += dy;
            if (error > 0) {
                error -= dx;
                y += row_step;
            }
        }
    } else {
        for (int i = 0; i < dy + 1; i += unit) {
            plot(x, y);
            y += row_step;
            error += dx;
            if (error > 0) {
                error -= dy;
                x += column_step;
            }
        }
    }
}

// Writes the line's pixels from (x1, y1) to (x2, y2), both inclusive, each by the mode.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t mode);

// Stores the colour into every pixel of the box with corners (x1, y1) and (x2, y2), inclusive.
void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

// Writes or reads all 256 DAC registers.
void write_palette(PaletteTable* table);
void read_palette(PaletteTable* table);
