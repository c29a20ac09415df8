// The mouse driver's pointer: drawn into the framebuffer through its masks (or as an inverted
// text cell), with the pixels under it saved and put back when it moves, hides or changes.
#include "pc/mouse_pointer.h"

#include <algorithm>
#include <cstring>

// Does nothing when no pointer is drawn, so a repeated call cannot write stale pixels over newer
// ones.
void pointer_restore_background(DriverState& d) {
    if (!d.drawn) return;
    VgaState& v = vga();
    if (d.drawn_mode == 0x13 && v.mode == 0x13) {
        for (int row = 0; row < POINTER_SIZE; ++row) {
            for (int col = 0; col < POINTER_SIZE; ++col) {
                int i = row * POINTER_SIZE + col;
                // Cells clipped at the screen edge were never saved, and their index could fall
                // outside the framebuffer or on a neighbouring row.
                if (!d.saved_valid[i]) continue;
                v.framebuffer[(d.drawn_top + row) * VGA_WIDTH + d.drawn_left + col] = d.saved[i];
            }
        }
    } else if (d.drawn_mode == 0x03 && v.mode == 0x03) {
        v.text[d.drawn_cell] = d.saved_cell;
    }
    // Cleared even if the mode has changed since drawing; the saved pixels are then dropped, as
    // they belong to another screen.
    d.drawn = false;
}

namespace {
void draw_pointer(DriverState& d) {
    VgaState& v = vga();
    if (v.mode == 0x13) {
        // Driver x counts two units per pixel, so x 320 with hot spot 0 puts the left edge at
        // pixel 160. The edge may be negative near the border.
        d.drawn_left = d.x / 2 - d.hot_x;
        d.drawn_top = d.y - d.hot_y;
        for (int row = 0; row < POINTER_SIZE; ++row) {
            for (int col = 0; col < POINTER_SIZE; ++col) {
                int i = row * POINTER_SIZE + col;
                int sx = d.drawn_left + col;
                int sy = d.drawn_top + row;
                d.saved_valid[i] = sx >= 0 && sx < VGA_WIDTH && sy >= 0 && sy < VGA_HEIGHT;
                if (!d.saved_valid[i]) continue;
                uint8_t& pixel = v.framebuffer[sy * VGA_WIDTH + sx];
                d.saved[i] = pixel;
                uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
                // Screen bit 1 keeps the pixel and 0 blacks it; cursor bit 1 then flips the low
                // four bits. In the default arrow's row 1, column 0 becomes 0, column 1 becomes 15
                // and column 3 stays as it was.
                uint8_t and_mask = (d.masks[row] & bit) ? 0xFF : 0x00;
                uint8_t xor_mask = (d.masks[16 + row] & bit) ? 0x0F : 0x00;
                pixel = static_cast<uint8_t>((pixel & and_mask) ^ xor_mask);
            }
        }
    } else {
        int column = std::clamp(d.x / 8, 0, TEXT_COLUMNS - 1);
        int row = std::clamp(d.y / 8, 0, TEXT_ROWS - 1);
        d.drawn_cell = row * TEXT_COLUMNS + column;
        d.saved_cell = v.text[d.drawn_cell];
        // Flips the colour bits of the attribute and leaves the character byte alone: 0x0720
        // becomes 0x7020.
        v.text[d.drawn_cell] = static_cast<uint16_t>(d.saved_cell ^ 0x7700);
    }
    d.drawn_mode = v.mode;
    d.drawn = true;
}

}  // namespace

void pointer_update(DriverState& d) {
    bool shown = d.hide_count == 0;
    if (!shown) {
        pointer_restore_background(d);
        return;
    }
    if (d.drawn) {
        bool same_place = vga().mode == d.drawn_mode &&
                          (d.drawn_mode == 0x13
                               ? d.drawn_left == d.x / 2 - d.hot_x && d.drawn_top == d.y - d.hot_y
                               : d.drawn_cell == std::clamp(d.y / 8, 0, TEXT_ROWS - 1) * TEXT_COLUMNS +
                                                     std::clamp(d.x / 8, 0, TEXT_COLUMNS - 1));
        if (same_place && !d.shape_changed) return;
        // The old pointer must come off before the new one is drawn, or its own pixels would be
        // saved as background.
        pointer_restore_background(d);
    }
    d.shape_changed = false;
    draw_pointer(d);
}

void pointer_screen_without(const DriverState& d, uint8_t screen[VGA_FRAMEBUFFER_BYTES]) {
    const VgaState& v = vga();
    std::memcpy(screen, v.framebuffer, VGA_FRAMEBUFFER_BYTES);
    // In text mode the caller gets the plain framebuffer copy.
    if (!d.drawn || d.drawn_mode != 0x13 || v.mode != 0x13) return;
    for (int row = 0; row < POINTER_SIZE; ++row) {
        for (int col = 0; col < POINTER_SIZE; ++col) {
            int i = row * POINTER_SIZE + col;
            if (d.saved_valid[i]) screen[(d.drawn_top + row) * VGA_WIDTH + d.drawn_left + col] = d.saved[i];
        }
    }
}
