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

// Sets video mode 13h (every pixel 0) and takes the framebuffer's address.
void screen_open();

// Combines a colour with pixel (x, y) by the mode; pixels off the screen are not written.
void put_pixel(int16_t x, int16_t y, int16_t colour, int16_t mode);

// The colour of pixel (x, y); 0 off the screen.
uint8_t get_pixel(int16_t x, int16_t y);

// Writes the line's pixels from (x1, y1) to (x2, y2), both inclusive, each by the mode.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t mode);

// Stores the colour into every pixel of the box with corners (x1, y1) and (x2, y2), inclusive.
void fill_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);

void write_palette(PaletteTable* table);
void read_palette(PaletteTable* table);
