// Region picking, block placement, cell outlines and cell lines.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "tools/region.h"
#include "tests/test_support.h"

namespace {
using Cells = std::set<std::pair<int, int>>;

// The cell corners whose top-left pixel is no longer a grid dot.
Cells changed_cells() {
    Cells cells;
    // The pointer is hidden while pixels are read, so that it cannot count as a change.
    the_mouse.hide();
    const int zoom = current_page().view().zoom();
    // Steps over 318 by 186 pixels, which is 159 by 93 cells at zoom 2 and 106 by 62 at zoom 3.
    // The pairs kept are screen positions, not cell numbers: cell (5, 10) at zoom 2 is {10, 20}.
    for (int y = 0; y < 186; y += zoom)
        for (int x = 0; x < 318; x += zoom)
            if (get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != GRID_COLOUR) cells.insert({x, y});
    the_mouse.show();
    return cells;
}

Cells line_cells(int16_t z, int x1, int y1, int x2, int y2) {
    fresh_canvas(z);
    the_mouse.hide();
    draw_cell_line(current_page().view().zoom(), static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2), INK_COLOUR, DRAW_XOR);
    the_mouse.show();
    return changed_cells();
}
}  // namespace

TEST(CellLine, DrawsTheListedCells) {
    struct Case {
        int16_t zoom;
        int x1, y1, x2, y2;
        Cells expected;
    };
    // Ends are brought down to a cell corner: (7, 7) and (6, 6) both become (6, 6), a single cell.
    // The longer axis moves one cell per step, and the offset on the shorter one is rounded up,
    // away from the start. At zoom 3, ten columns by three rows, step 1 is 0.3 of a row and
    // already lies on the next row, at (3, 3). This is why the first two lines, with their ends
    // swapped, give different cells.
    const std::vector<Case> cases = {
        {2, 0, 0, 20, 10, {{0, 0}, {2, 2}, {4, 2}, {6, 4}, {8, 4}, {10, 6}, {12, 6}, {14, 8}, {16, 8}, {18, 10}, {20, 10}}},
        {2, 20, 10, 0, 0, {{20, 10}, {18, 8}, {16, 8}, {14, 6}, {12, 6}, {10, 4}, {8, 4}, {6, 2}, {4, 2}, {2, 0}, {0, 0}}},
        {2, 0, 0, 10, 20, {{0, 0}, {2, 2}, {2, 4}, {4, 6}, {4, 8}, {6, 10}, {6, 12}, {8, 14}, {8, 16}, {10, 18}, {10, 20}}},
        {2, 0, 0, 10, 10, {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {10, 10}}},
        {2, 0, 0, 12, 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}},
        {3, 0, 0, 30, 9, {{0, 0}, {3, 3}, {6, 3}, {9, 3}, {12, 6}, {15, 6}, {18, 6}, {21, 9}, {24, 9}, {27, 9}, {30, 9}}},
        {2, 10, 10, 11, 3, {{10, 10}, {10, 8}, {10, 6}, {10, 4}, {10, 2}}},
        {2, 10, 2, 10, 11, {{10, 2}, {10, 4}, {10, 6}, {10, 8}, {10, 10}}},
        {2, 7, 7, 6, 6, {{6, 6}}},
    };
    for (const Case& c : cases) {
        // Drawn with XOR, a cell visited twice would turn back into a grid dot and be missing
        // here.
        EXPECT_EQ(line_cells(c.zoom, c.x1, c.y1, c.x2, c.y2), c.expected)
            << "zoom " << c.zoom << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
}

TEST(Outline, XorCoversCellsAnEvenNumberOfTimesUnchanged) {
    struct Case {
        int x1, y1, x2, y2;
        Cells expected;
    };
    // An absent cell may have been covered twice. In the third case the top and bottom edges fall
    // on one row, so the cells from 12 to 18 cancel and only the columns at 10 and 20 remain.
    const std::vector<Case> cases = {
        {10, 10, 10, 10, {}},
        {10, 10, 10, 20, {{10, 10}, {10, 20}}},
        {10, 10, 20, 10, {{10, 8}, {10, 10}, {10, 12}, {20, 8}, {20, 10}, {20, 12}}},
        {10, 10, 16, 12, {{12, 10}, {14, 10}, {12, 12}, {14, 12}}},
    };
    for (const Case& c : cases) {
        fresh_canvas();
        outline_cells(current_page().view().zoom(), static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
                      static_cast<int16_t>(c.y2), OUTLINE_COLOUR, DRAW_XOR);
        EXPECT_EQ(changed_cells(), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        outline_cells(current_page().view().zoom(), static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2), static_cast<int16_t>(c.x1),
                      static_cast<int16_t>(c.y1), OUTLINE_COLOUR, DRAW_XOR);
        EXPECT_TRUE(changed_cells().empty()) << "a second XOR, corners swapped, removes it";
    }
}

TEST(Outline, SetPaintsEveryCoveredCell) {
    fresh_canvas();
    outline_cells(current_page().view().zoom(), 10, 10, 14, 10, INK_COLOUR, DRAW_SET);
    // The sides reach one cell beyond the corners, here to rows 8 and 12, while row 10 holds the
    // edge between them.
    EXPECT_EQ(changed_cells(), (Cells{{10, 8}, {12, 10}, {10, 10}, {14, 10}, {10, 12}, {14, 8}, {14, 12}}));
    fresh_canvas();
    outline_cells(current_page().view().zoom(), 10, 10, 10, 10, INK_COLOUR, DRAW_SET);
    EXPECT_EQ(changed_cells(), (Cells{{10, 8}, {10, 10}, {10, 12}}));
    fresh_canvas();
    outline_cells(current_page().view().zoom(), 0, 0, 0, 0, INK_COLOUR, DRAW_SET);  // the cell above lies off the screen
    EXPECT_EQ(changed_cells(), (Cells{{0, 0}, {0, 2}}));
}

TEST(PickRegion, AClickWithoutMovingGivesAnEmptyRectangle) {
    fresh_canvas();
    script_start(Script{{at(20, 20, 0, 2), at(21, 21, 1, 3), at(21, 21, 0, 3)}});
    Rect area;
    // A click is a success with zero size, not a cancel: the return is 0, and a caller has to look
    // at the width and height. Position 21 still falls in cell 10.
    EXPECT_EQ(pick_region(current_page(), area), 0);
    EXPECT_EQ(area, (Rect{10, 10, 0, 0}));
}

TEST(PickRegion, DraggingEitherWayGivesTheSameRectangleAndLeavesNoOutline) {
    Rect r[2];
    for (int way = 0; way < 2; ++way) {
        fresh_canvas();
        // The drag covers cells 5 to 15 across and 10 to 20 down, as 31 / 2 gives 15 and 41 / 2
        // gives 20. The far corner is left out, hence a width and height of 10.
        script_start(Script{way == 0 ? drag(10, 20, 31, 41) : drag(31, 41, 10, 20)});
        ASSERT_EQ(pick_region(current_page(), r[way]), 0);
        EXPECT_TRUE(changed_cells().empty());
    }
    EXPECT_EQ(r[0], (Rect{5, 10, 10, 10}));
    EXPECT_EQ(r[1], (Rect{5, 10, 10, 10}));
}

TEST(PickRegion, TheOutlineDuringTheDragPassesThroughBothCorners) {
    fresh_canvas();
    Script script{{at(10, 20, 0, 2), at(10, 20, 1, 2), at(30, 40, 1, 4)}};
    // The button is never released, so pick_region goes on polling until the budget runs out and
    // throws with the outline still drawn.
    script.budget = 40;
    script_start(script);
    Rect area;
    EXPECT_THROW(pick_region(current_page(), area), ScriptExhausted);
    Cells shown = changed_cells();
    EXPECT_TRUE(shown.count({10, 20}) && shown.count({30, 40}) && shown.count({30, 20}) && shown.count({10, 40}));
}

TEST(PickRegion, TheFarRightAndTheStatusBarEndTheRectangleAtTheCanvasEdge) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        Image canvas_sized;  // an image the canvas shows whole, so nothing scrolls
        ASSERT_TRUE(canvas_sized.create(current_page().view().cells_wide(), current_page().view().cells_high()));
        current_page().document().replace(std::move(canvas_sized));
        script_start(Script{drag(100, 100, 319, 199)});
        Rect area;
        ASSERT_EQ(pick_region(current_page(), area), 0);
        EXPECT_EQ(area.x + area.width, z == 2 ? 159 : 106) << "zoom " << z;
        // The sum is the first row past the rectangle. Pointer row 199 would be cell 99 at zoom 2,
        // but the canvas ends at 186 / 2 = 93.
        EXPECT_EQ(area.y + area.height, z == 2 ? 93 : 62) << "zoom " << z;
        // The driver's range has to come out the same at both zooms, so that a limit set for the
        // drag does not outlive it.
        EXPECT_EQ(mouse_driver_view().max_x, 634);
        EXPECT_EQ(mouse_driver_view().max_y, 199);
    }
}

TEST(PickRegion, EscBeforeOrDuringTheDragLeavesTheCanvasAsItWas) {
    for (int during = 0; during < 2; ++during) {
        fresh_canvas();
        // Set cells under the outline show that cancelling brings them back as well as blank ones.
        paint_picture(5, 5, {"##", "#."});
        Cells before = changed_cells();
        Script script;
        if (during) script.steps = {at(10, 10, 0, 2), at(10, 10, 1, 2), at(30, 30, 1, 4)};
        ScriptStep esc = at(30, 30, during ? 1 : 0, 2);
        esc.keys = {plain_key(27)};
        script.steps.push_back(esc);
        script.steps.push_back(at(30, 30, 0, 2));  // the tool waits for the release after Esc
        script_start(script);
        Rect area;
        EXPECT_EQ(pick_region(current_page(), area), 1);
        EXPECT_EQ(changed_cells(), before);
        EXPECT_EQ(mouse_driver_view().max_y, 199);
        EXPECT_EQ(mouse_driver_view().max_x, 634);
    }
}

TEST(PlaceBlock, AWholeCanvasBlockCanOnlyBeDroppedAt00) {
    fresh_canvas();
    script_start(Script{{at(200, 100, 0, 3), at(250, 150, 1, 3), at(250, 150, 0, 3)}});
    int x, y;
    // The room left is 159 - 159 by 93 - 93, so a pointer at (250, 150) still drops the block at
    // cell (0, 0).
    EXPECT_EQ(place_block(current_page(), x, y, 159, 93), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(changed_cells().empty());
    EXPECT_EQ(mouse_driver_view().max_x, 634);
    EXPECT_EQ(mouse_driver_view().max_y, 199);
}
