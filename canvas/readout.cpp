// The readout "col, row" of the image pixel under the pointer, drawn with DigitFont.
#include "canvas/readout.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "canvas/view.h"
#include "device/mouse.h"
#include "device/screen.h"

// Turns the pointer's position into an image cell through the view and writes that cell as text in
// the status bar. update_readout compares the cell with the one last drawn and returns when they
// agree, unless readout_refresh is 1, which forces one redraw and is then cleared. The text passes
// through draw_text, which steps the position along, to draw_glyph, which looks each character up
// and writes its pixels into the framebuffer.
int16_t readout_refresh = 0;

namespace {
// The cell the readout shows now.
int readout_last_column = 0;
int readout_last_row = 0;

constexpr char DIGIT_FONT_CHARS[13] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ' ', '-', '.'};

// clang-format off
constexpr uint8_t DIGIT_FONT[13][15] = {
    {1,1,1, 1,0,1, 1,0,1, 1,0,1, 1,1,1},  // 0
    {0,1,0, 1,1,0, 0,1,0, 0,1,0, 1,1,1},  // 1
    {1,1,1, 0,0,1, 1,1,1, 1,0,0, 1,1,1},  // 2
    {1,1,1, 0,0,1, 1,1,1, 0,0,1, 1,1,1},  // 3
    {0,0,1, 1,0,1, 1,1,1, 0,0,1, 0,0,1},  // 4
    {1,1,1, 1,0,0, 1,1,1, 0,0,1, 1,1,1},  // 5
    {1,1,1, 1,0,0, 1,1,1, 1,0,1, 1,1,1},  // 6
    {1,1,1, 1,0,1, 0,0,1, 0,0,1, 0,0,1},  // 7
    {1,1,1, 1,0,1, 1,1,1, 1,0,1, 1,1,1},  // 8
    {1,1,1, 1,0,1, 1,1,1, 0,0,1, 0,0,1},  // 9
    {0,0,0, 0,0,0, 0,0,0, 0,0,0, 0,0,0},  // space
    {0,0,0, 0,0,0, 1,1,1, 0,0,0, 0,0,0},  // minus
    {0,0,0, 0,0,0, 0,0,0, 0,1,1, 0,1,1},  // full stop
};
// clang-format on
constexpr int TEXT_LIMIT = 200;
}  // namespace

void readout_reset() {
    readout_refresh = 0;
    readout_last_column = 0;
    readout_last_row = 0;
}

void update_readout(const View& view) {
    the_mouse.poll();
    // Mouse x runs at twice the screen's width, so it is halved before the view maps it; y needs
    // no scaling.
    int column = view.column_at(the_mouse.x() / 2);
    int row = view.row_at(the_mouse.y());
    if (column == readout_last_column && row == readout_last_row && readout_refresh != 1) return;
    readout_refresh = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%-3d, %-3d", column, row);
    // Numbers past three digits make a longer text, so the box is blanked first or its tail would
    // stay behind a shorter one.
    fill_box(130, 190, 180, 196, 0);
    draw_text(140, 191, text);
    readout_last_column = column;
    readout_last_row = row;
}

void draw_text(int16_t x, int16_t y, const char* text) {
    for (int i = 0; i < TEXT_LIMIT && text[i] != '\0'; ++i) {
        draw_glyph(x, y, text[i]);
        x = static_cast<int16_t>(x + 4);
        // A glyph at x 316 still covers 316 to 318; the next x would be 320.
        if (x > 316) {
            x = 0;
            y = static_cast<int16_t>(y + 6);
        }
    }
}

void draw_glyph(int16_t x, int16_t y, char ch) {
    int index = -1;
    for (int i = 0; i < 13; ++i) {
        if (DIGIT_FONT_CHARS[i] == ch) {
            index = i;
            break;
        }
    }
    if (index < 0) return;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
            int px = x + c;
            int py = y + r;
            // Cells off the screen are left out; the readout's own never are.
            if (px < 0 || px >= SCREEN_WIDTH || py < 0 || py >= SCREEN_HEIGHT) continue;
            // A clear font cell multiplies to 0, so the glyph overwrites its background too.
            framebuffer[py * SCREEN_WIDTH + px] = static_cast<uint8_t>(DIGIT_FONT[index][r * 3 + c] * FONT_COLOUR);
        }
    }
}
