// The canvas: grid, status bar, cells, and the view of the document at every zoom.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "pc/vga.h"
#include "tests/test_support.h"

// Whole cells end the dots: 159 by 93 cells at zoom 2 put the last dot at (316, 184), and 106 by
// 62 at zoom 3 put it at (315, 183). The mouse is hidden before the pixels are read, or its
// pointer would count as canvas.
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
    // 318 is a multiple of 2, but it lies right of the last whole cell, so it takes no dot.
    EXPECT_EQ(get_pixel(318, 0), 0);
}

// Each bar row is one palette entry across its width, so row 186 shows entry 100 and row 199 entry
// 113. The ramp climbs by 4 from 31 to 59 and falls back to 35.
TEST(StatusBar, RowsUseEntries100To113WithTheGreyRamp) {
    fresh_canvas();
    const int grey[14] = {31, 35, 39, 43, 47, 51, 55, 59, 55, 51, 47, 43, 39, 35};
    for (int row = 186; row < 200; ++row) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 130 && x <= 180) continue;  // where the readout may stand
            ASSERT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(row)), 100 + row - 186);
        }
        int entry = 100 + row - 186;
        // An entry takes three DAC bytes, red, green and blue: entry 100 starts at byte 300, and
        // its blue is byte 302.
        EXPECT_EQ(vga().dac[3 * entry], grey[row - 186]);
        EXPECT_EQ(vga().dac[3 * entry + 2], grey[row - 186]);
    }
    EXPECT_EQ(vga().dac[3 * 114], 31);
}

// Counts changed pixels, so colour 7 must differ from both the black and the grid dot it covers,
// or the count falls short of z * z.
TEST(DrawCell, WritesFourPixelsAtZoom2AndNineAtZoom3) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        the_mouse.hide();
        auto before = framebuffer_copy();
        draw_cell(30, 30, current_page().view().zoom(), 7, DRAW_SET);
        EXPECT_EQ(pixels_differing(before, framebuffer_copy()), z * z)
            << "zoom " << z;
    }
}

namespace {
// A document of the size with a diagonal pattern, shown at the zoom from the origin.
void patterned_document(int width, int height, int16_t at_zoom) {
    fresh_canvas(at_zoom);
    Image image;
    ASSERT_TRUE(image.create(width, height));
    // Row 0 sets columns 0, 5, 10, row 1 sets 3, 8, 13. A view one pixel off in either direction,
    // or with x and y swapped, therefore shows a different picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, (x + 2 * y) % 5 == 0);
    current_page().document().replace(std::move(image));
    current_page().document().take_changed();
    current_page().view().reset();
}
}  // namespace

TEST(View, PaintsEveryCellByOneRuleAtEveryZoomAndBlackBeyondTheImage) {
    for (int z : ZOOM_LEVELS) {
        patterned_document(40, 30, static_cast<int16_t>(z));
        current_page().view().paint_all();
        the_mouse.hide();
        for (int y = 0; y < CANVAS_HEIGHT; ++y) {
            for (int x = 0; x < 320; ++x) {
                int column = x / z, row = y / z;
                const View& view = current_page().view();
                // The cell limits drop a part cell at the right or bottom edge, and the image
                // limits drop what lies beyond 40 by 30. Both are tested before get() is asked for
                // a pixel. At the largest zoom only 39 by 23 cells fit, so there the canvas cuts
                // the image.
                bool inside = x < CANVAS_WIDTH && column < view.cells_wide() && row < view.cells_high() &&
                              column < 40 && row < 30;
                uint8_t expected = 0;
                if (inside && current_page().document().get(column, row)) expected = INK_COLOUR;
                // Ink covers the whole cell, its corner too, so only a clear cell shows a dot. At
                // one screen pixel a cell both remainders are 0, and every clear cell is grid
                // colour.
                if (inside && !current_page().document().get(column, row) && x % z == 0 && y % z == 0) expected = GRID_COLOUR;
                ASSERT_EQ(get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), expected)
                    << "zoom " << z << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(get_pixel(0, 186), 100) << "the status bar stays";
    }
}

TEST(View, TheCanvasHoldsWholeCellsAtEachZoom) {
    // Entries pair with ZOOM_LEVELS by index, so a new or moved level needs both lists changed.
    // Each is the canvas size divided by the zoom, rounded down: 318 / 2 = 159 and 186 / 2 = 93.
    const int across[] = {318, 159, 106, 79, 53, 39};
    const int down[] = {186, 93, 62, 46, 31, 23};
    for (int i = 0; i < ZOOM_LEVEL_COUNT; ++i) {
        fresh_canvas(static_cast<int16_t>(ZOOM_LEVELS[i]));
        EXPECT_EQ(current_page().view().cells_wide(), across[i]) << "zoom " << ZOOM_LEVELS[i];
        EXPECT_EQ(current_page().view().cells_high(), down[i]) << "zoom " << ZOOM_LEVELS[i];
    }
}

TEST(View, StaysInsideTheDocumentAtEachEdge) {
    patterned_document(200, 120, 2);
    struct Case {
        int x, y, expected_x, expected_y;
    };
    // Each axis is limited by itself, to the image size less the cells shown: x stops at 200 - 159
    // = 41 and y at 120 - 93 = 27. The view thus stays full at every edge.
    const Case cases[] = {
        {-5, -5, 0, 0}, {10, 7, 10, 7}, {500, 7, 200 - 159, 7}, {10, 500, 10, 120 - 93}, {500, 500, 41, 27},
    };
    for (const Case& c : cases) {
        current_page().view().move_to(c.x, c.y);
        EXPECT_EQ(current_page().view().origin_x(), c.expected_x) << c.x << "," << c.y;
        EXPECT_EQ(current_page().view().origin_y(), c.expected_y) << c.x << "," << c.y;
        EXPECT_EQ(current_page().view().columns(), 159);
        EXPECT_EQ(current_page().view().rows(), 93);
    }
    patterned_document(20, 10, 3);
    EXPECT_FALSE(current_page().view().move_to(5, 5)) << "an image smaller than the canvas does not scroll";
    EXPECT_EQ(current_page().view().columns(), 20);
    EXPECT_EQ(current_page().view().rows(), 10);
}

TEST(View, MapsScreenPositionsToImagePixelsFromTheOrigin) {
    patterned_document(200, 120, 3);
    current_page().view().move_to(50, 40);
    int x = -1, y = -1;
    ASSERT_TRUE(current_page().view().pixel_at(0, 0, x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(current_page().view().pixel_at(317, 185, x, y));
    // Screen x 317 is in cell 317 / 3 = 105, counted from origin 50. Going back gives the cell's
    // left edge, 105 * 3 = 315, not the 317 asked about.
    EXPECT_EQ(x, 50 + 105);
    EXPECT_EQ(y, 40 + 61);
    EXPECT_EQ(current_page().view().screen_x(x), 315);
    EXPECT_EQ(current_page().view().screen_y(y), 183);
    current_page().view().move_to(1000, 1000);
    EXPECT_FALSE(current_page().view().pixel_at(318, 10, x, y)) << "the margin right of the cells";
    patterned_document(20, 10, 2);
    // Twenty columns at zoom 2 cover screen x 0 to 39, and ten rows cover y 0 to 19, so this is
    // the image's last pixel.
    EXPECT_TRUE(current_page().view().pixel_at(39, 19, x, y));
    EXPECT_FALSE(current_page().view().pixel_at(40, 19, x, y)) << "right of the image";
    EXPECT_FALSE(current_page().view().pixel_at(39, 20, x, y)) << "below the image";
}

TEST(View, ScrolledShowsThePartAtItsOrigin) {
    patterned_document(200, 120, 2);
    // The furthest origin for this size, so the last cell, (158, 92), shows the image's last
    // pixel, (199, 119). cell_picture counts cells from the canvas corner, while get() needs the
    // origin added.
    current_page().view().move_to(41, 27);
    current_page().view().paint_all();
    for (int r : {0, 50, 92})
        for (int c : {0, 80, 158})
            ASSERT_EQ(cell_picture(c, r, 1, 1)[0][0], current_page().document().get(41 + c, 27 + r) ? '#' : '.') << c << "," << r;
}
