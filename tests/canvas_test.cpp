// The canvas: grid, status bar, and painting, reading back, pasting and clearing cells.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "device/mouse.h"
#include "platform/vga.h"
#include "tests/test_support.h"

TEST(FreshCanvas, ShowsGridDotsOnBlackAtBothZooms) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        the_mouse.hide();
        for (int y = 0; y < 186; ++y) {
            for (int x = 0; x < 320; ++x) {
                bool dot = x % z == 0 && y % z == 0 && x <= 317 - (z == 3 ? 2 : 1) && y <= 185 - (z == 3 ? 2 : 1);
                ASSERT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), dot ? GRID_COLOUR : 0)
                    << "zoom " << z << " at " << x << "," << y;
            }
        }
    }
    fresh_canvas(2);
    the_mouse.hide();
    EXPECT_EQ(get_pixel(316, 184), GRID_COLOUR);
    EXPECT_EQ(get_pixel(318, 0), 0);
}

TEST(StatusBar, RowsUseEntries100To113WithTheGreyRamp) {
    fresh_canvas();
    const int grey[14] = {31, 35, 39, 43, 47, 51, 55, 59, 55, 51, 47, 43, 39, 35};
    for (int row = 186; row < 200; ++row) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 130 && x <= 180) continue;  // where the readout may stand
            ASSERT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(row)), 100 + row - 186);
        }
        int entry = 100 + row - 186;
        EXPECT_EQ(vga().dac[3 * entry], grey[row - 186]);
        EXPECT_EQ(vga().dac[3 * entry + 2], grey[row - 186]);
    }
    EXPECT_EQ(vga().dac[3 * 114], 31);
}

TEST(DrawCell, WritesFourPixelsAtZoom2AndNineAtZoom3) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        the_mouse.hide();
        auto before = framebuffer_copy();
        draw_cell(30, 30, 7, DRAW_SET);
        EXPECT_EQ(pixels_differing(before, framebuffer_copy()), z * z)
            << "zoom " << z;
    }
}

TEST(Cells, CaptureReadsTopLeftPixels) {
    fresh_canvas();
    draw_cell(4, 2, INK_COLOUR, DRAW_SET);
    uint8_t cells[6];
    capture_cells(0, 0, ImageSize{3, 2}, cells);
    EXPECT_EQ(std::vector<uint8_t>(cells, cells + 6), (std::vector<uint8_t>{25, 25, 25, 25, 25, 15}));
}

TEST(Cells, PasteCutsAtTheCanvasEdgeAndRestartsEachRow) {
    fresh_canvas(3);
    std::vector<uint8_t> image(159 * 93, GRID_COLOUR);
    for (int r = 0; r < 93; ++r)
        for (int c = 0; c < 159; ++c)
            if ((r + c) % 3 == 0) image[r * 159 + c] = INK_COLOUR;
    paste_cells(0, 0, ImageSize{159, 93}, image.data());
    for (int r = 0; r < 62; ++r)
        for (int c = 0; c < 106; ++c)
            ASSERT_EQ(cell_picture(c, r, 1, 1)[0][0], (r + c) % 3 == 0 ? '#' : '.') << c << "," << r;
    the_mouse.hide();
    EXPECT_EQ(get_pixel(318, 0), 0);
    EXPECT_EQ(get_pixel(0, 186), 100);
}

TEST(Cells, PastingClearBytesChangesNothing) {
    fresh_canvas();
    paint_picture(0, 0, {"#.#", ".#."});
    the_mouse.hide();
    auto before = framebuffer_copy();
    the_mouse.show();
    std::vector<uint8_t> clear(6, GRID_COLOUR);
    paste_cells(0, 0, ImageSize{3, 2}, clear.data());
    the_mouse.hide();
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
}

TEST(Cells, ClearCellsClearsTheRectangleOnly) {
    fresh_canvas();
    paint_picture(0, 0, {"####", "####", "####"});
    clear_cells(0, 0, 6, 4);
    EXPECT_EQ(cell_picture(0, 0, 4, 3), (std::vector<std::string>{"...#", "...#", "####"}));
    the_mouse.hide();
    EXPECT_EQ(get_pixel(1, 1), 0);
    EXPECT_EQ(get_pixel(0, 0), GRID_COLOUR);
}
