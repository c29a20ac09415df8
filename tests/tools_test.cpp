// Block erase, copy and move; the line and box tools; the flood fill and its point stack.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "tests/test_support.h"
#include "tools/blocks.h"
#include "tools/fill.h"
#include "tools/line_box.h"
#include "tools/region.h"

namespace {
// Takes the first list by value so it can grow its own copy; the steps of b run after those of a,
// such as a drag that picks a block and then a click that drops it.
std::vector<ScriptStep> then(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The canvas rows 0..185 with the pointer hidden (the readout below them follows the pointer).
std::vector<uint8_t> hidden_copy() {
    // The pointer is hidden while the pixels are read, so two copies compare equal even when the
    // script has left the pointer elsewhere in between.
    the_mouse.hide();
    auto copy = framebuffer_copy();
    the_mouse.show();
    // Keeps the first 59520 bytes, which are rows 0 to 185 at 320 bytes a row.
    copy.resize(320 * 186);
    return copy;
}

// Counts set cells in the view only. Paired with a picture of a small area, the count shows that
// nothing was set elsewhere in the view.
int set_cells() {
    int n = 0;
    for (const std::string& row : cell_picture(0, 0, current_page().view().columns(), current_page().view().rows()))
        n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return n;
}
}  // namespace

TEST(CopyBlock, OrsIntoTheDestinationAndNeverClears) {
    fresh_canvas();
    paint_picture(0, 0, {"#.", ".#"});
    paint_picture(10, 0, {".#", ".."});
    // At zoom 2 the drag picks cells 0 to 1 each way, and the click at x 20 drops them at cell 10.
    // Cell (11, 0) is set beforehand and the block's cell for it is clear, so it survives only if
    // the paste ORs.
    script_start(Script{then(drag(0, 0, 4, 4), click(20, 0))});
    copy_block(current_page());
    EXPECT_EQ(cell_picture(0, 0, 12, 2), (std::vector<std::string>{"#.........##", ".#.........#"}));
}

TEST(CopyBlock, AnOverlappingCopyPastesTheBlockAsPicked) {
    fresh_canvas();
    paint_picture(0, 0, {"#..", "..."});
    // Three cells are picked and dropped one cell to the right. A copy that read cells it had just
    // written would carry the set cell along and give "####." instead of "##...".
    script_start(Script{then(drag(0, 0, 6, 2), click(2, 0))});
    copy_block(current_page());
    EXPECT_EQ(cell_picture(0, 0, 5, 1), (std::vector<std::string>{"##..."}));
}

TEST(MoveBlock, OneCellRightClearsTheSourcesLeftColumn) {
    fresh_canvas();
    paint_picture(2, 2, {"##", "#."});
    // The block at cells 2 to 3 is dropped with its corner at (3, 2), so column 3 is both source
    // and destination. Clearing the source after the paste would wipe cells just placed; only
    // column 2 may end up clear.
    script_start(Script{then(drag(4, 4, 8, 8), click(6, 4))});
    move_block(current_page());
    EXPECT_EQ(cell_picture(1, 1, 5, 4), (std::vector<std::string>{".....", "..##.", "..#..", "....."}));
}

TEST(MoveBlock, DroppedWhereItWasOrCancelledChangesNothing) {
    for (bool cancel : {false, true}) {
        fresh_canvas();
        paint_picture(2, 2, {"##", "#."});
        auto before = hidden_copy();
        // The click at (4, 4) is cell (2, 2), the block's own corner. In the cancelled case Esc
        // comes at cell (20, 20) before any button is pressed.
        std::vector<ScriptStep> placing = click(4, 4);
        if (cancel) {
            placing = {at(40, 40, 0, 4)};
            placing[0].keys = {plain_key(27)};
        }
        script_start(Script{then(drag(4, 4, 8, 8), placing)});
        move_block(current_page());
        EXPECT_EQ(pixels_differing(before, hidden_copy()), 0) << (cancel ? "Esc" : "dropped in place");
    }
}

TEST(Blocks, WholeCanvasCopyAndMoveChangeNothing) {
    for (int move = 0; move < 2; ++move) {
        fresh_canvas();
        paint_picture(3, 3, {"#.#", ".#."});
        auto before = hidden_copy();
        // The picked block is the whole view. Placed literally at the click, cell (100, 50), it
        // would show the picture again at cell (103, 53), so an unchanged screen proves that no
        // shifted copy was made.
        script_start(Script{then(drag(0, 0, 319, 199), click(200, 100))});
        move ? move_block(current_page()) : copy_block(current_page());
        EXPECT_EQ(pixels_differing(before, hidden_copy()), 0);
    }
}

TEST(EraseBlock, ClearsThePickedCellsOnly) {
    fresh_canvas();
    paint_picture(0, 0, {"####", "####"});
    // The cell under the release is not part of the pick: x 2 to 6 gives columns 1 and 2, and y 0
    // to 2 gives row 0 alone.
    script_start(Script{drag(2, 0, 6, 2)});
    erase_block(current_page());
    EXPECT_EQ(cell_picture(0, 0, 4, 2), (std::vector<std::string>{"#..#", "####"}));
}

TEST(LineTool, DrawsToThePointersCellAtTheRelease) {
    fresh_canvas();
    // The release at (21, 11) rounds down to cell (10, 5). The line has one cell in each of the
    // columns 0 to 10, and a half row goes down: column 1 is at 0.5 and lands on row 1.
    script_start(Script{{at(0, 0, 0, 3), at(0, 0, 1, 3), at(10, 5, 1, 3), at(21, 11, 1, 3), at(21, 11, 0, 3)}});
    line_tool(current_page());
    EXPECT_EQ(cell_picture(0, 0, 11, 6), (std::vector<std::string>{"#..........", ".##........", "...##......",
                                                                  ".....##....", ".......##..", ".........##"}));
    EXPECT_EQ(set_cells(), 11) << "the band is gone";
}

TEST(LineTool, AClickDrawsOneCellAndOnlyTheLeftButtonStartsIt) {
    fresh_canvas();
    script_start(Script{click(40, 40)});
    line_tool(current_page());
    EXPECT_EQ(set_cells(), 1);
    fresh_canvas();
    // The button value is a mask, 1 for left and 2 for right. At x 30 the left button joins a
    // right one already held, and that starts no line either: cell 15 stays clear.
    Script script{{at(10, 10, 2, 4), at(30, 10, 3, 4), at(30, 10, 0, 4), at(50, 10, 1, 4), at(60, 10, 3, 4),
                   at(70, 10, 0, 4)}};
    script_start(script);
    line_tool(current_page());
    // Right alone never started a line and the right button added while dragging did not
    // end it: the line runs from the press at x 50 to the release at x 70.
    EXPECT_EQ(cell_picture(25, 5, 11, 1), (std::vector<std::string>{"###########"}));
    EXPECT_EQ(set_cells(), 11);
}

TEST(LineTool, LeavesTheEventLoopsLimits) {
    fresh_canvas();
    // Narrows the range as the caller would before the tool runs. The tool has to leave this range
    // behind, not a fixed one: the box test, which sets none, expects 199.
    the_mouse.set_y_range(0, 185);
    script_start(Script{click(40, 40)});
    line_tool(current_page());
    EXPECT_EQ(mouse_driver_view().max_y, 185);
    EXPECT_EQ(mouse_driver_view().max_x, 634);
}

TEST(BoxTool, ReleasedOnItsStartCellDrawsTheCellAndThoseAboveAndBelow) {
    fresh_canvas();
    // A box dragged to another cell has its sides on the start and release cells, but released on
    // the start cell (10, 10) it covers rows 9 to 11.
    script_start(Script{click(20, 20)});
    box_tool(current_page());
    EXPECT_EQ(cell_picture(10, 9, 1, 3), (std::vector<std::string>{"#", "#", "#"}));
    EXPECT_EQ(set_cells(), 3);
    fresh_canvas();
    // On row 0 the cell above lies outside the image, so two of the three remain.
    script_start(Script{click(20, 0)});
    box_tool(current_page());
    EXPECT_EQ(set_cells(), 2);
    EXPECT_EQ(mouse_driver_view().max_x, 634);
    EXPECT_EQ(mouse_driver_view().max_y, 199);
}

TEST(BoxTool, DraggedToTheFarRightOrIntoTheStatusBarIsCutAtTheImagesEdges) {
    fresh_canvas();
    the_mouse.hide();
    auto before = framebuffer_copy();
    the_mouse.show();
    // The box starts at cell (150, 85) and its far corner is past column 158 and row 92, the last
    // in view. The right and bottom sides are therefore not drawn, and the picture shows only the
    // top and left ones.
    script_start(Script{drag(300, 170, 319, 199)});
    box_tool(current_page());
    the_mouse.hide();
    auto after = framebuffer_copy();
    for (int i = 0; i < 64000; ++i) {
        int x = i % 320, y = i / 320;
        // The pointer's readout changes as the pointer moves, so its rectangle is left out of the
        // comparison of the margin and status bar.
        bool readout = x >= 130 && x <= 180 && y >= 190 && y <= 196;
        if ((x >= 318 || y >= 186) && !readout) {
            ASSERT_EQ(before[i], after[i]) << "pixel " << x << "," << y;
        }
    }
    the_mouse.show();
    EXPECT_EQ(document_picture(150, 85, 9, 8),
              (std::vector<std::string>{"#########", "#........", "#........", "#........", "#........",
                                        "#........", "#........", "#........"}));
}

TEST(BoxTool, EscDuringTheDragRemovesTheBand) {
    fresh_canvas();
    auto before = hidden_copy();
    ScriptStep esc = at(60, 60, 1, 2);
    esc.keys = {plain_key(27)};
    // The button stays down through the Esc and is let go in the last step, because the tool waits
    // for that release before it returns.
    script_start(Script{{at(20, 20, 0, 2), at(20, 20, 1, 4), at(60, 60, 1, 4), esc, at(60, 60, 0, 2)}});
    box_tool(current_page());
    EXPECT_EQ(pixels_differing(before, hidden_copy()), 0);
}

TEST(Fill, TheWholeClearCanvasSetsAndASecondFillRestoresEveryGridDot) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        auto empty = hidden_copy();
        script_start(Script{click(100, 100)});
        fill_tool(current_page());
        EXPECT_EQ(set_cells(), current_page().view().columns() * current_page().view().rows()) << "zoom " << z;
        // The clicked cell is set by now, so this fill clears. Comparing pixels rather than cells
        // also catches a grid dot that was not redrawn.
        script_start(Script{click(7, 9)});
        fill_tool(current_page());
        EXPECT_EQ(pixels_differing(empty, hidden_copy()), 0) << "zoom " << z;
    }
}

TEST(Fill, StaysInsideARingAndStopsAtDiagonalGaps) {
    fresh_canvas();
    const std::vector<std::string> ring = {"#####", "#...#", "#.#.#", "#...#", "#####"};
    paint_picture(0, 0, ring);
    // Cell (1, 1) is inside the ring, and the fill goes round the set centre. Row 5 and column 5
    // stay clear, which shows that nothing leaked.
    script_start(Script{click(2, 2)});
    fill_tool(current_page());
    EXPECT_EQ(cell_picture(0, 0, 6, 6),
              (std::vector<std::string>{"#####.", "#####.", "#####.", "#####.", "#####.", "......"}));
    fresh_canvas();
    // Filling from (0, 0) reaches (1, 0) and (0, 1). Cells (2, 1) and (1, 2) touch those only at a
    // corner and must stay clear.
    paint_picture(0, 0, {"..#", ".#.", "#.."});
    script_start(Script{click(0, 0)});
    fill_tool(current_page());
    EXPECT_EQ(cell_picture(0, 0, 4, 3), (std::vector<std::string>{"###.", "##..", "#..."}));
}

TEST(Fill, ClearingSetCellsLeavesDiagonalNeighbours) {
    fresh_canvas();
    paint_picture(0, 0, {"##.", "#.#", ".#."});
    // A set start cell makes the fill clear, under the same rule of four neighbours: (2, 1) and
    // (1, 2) meet the cleared cells only at corners and stay set.
    script_start(Script{click(0, 0)});
    fill_tool(current_page());
    EXPECT_EQ(cell_picture(0, 0, 3, 3), (std::vector<std::string>{"...", "..#", ".#."}));
}

TEST(Fill, AClickOnTheMarginOrStatusBarStartsInsideAndWritesNothingOutside) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        the_mouse.hide();
        auto before = framebuffer_copy();
        the_mouse.show();
        // The bottom right pixel belongs to no cell, at either zoom. The fill must still begin
        // from a cell in the view, as the full count below shows.
        script_start(Script{click(319, 199)});
        fill_tool(current_page());
        the_mouse.hide();
        auto after = framebuffer_copy();
        the_mouse.show();
        for (int i = 0; i < 64000; ++i) {
            int x = i % 320, y = i / 320;
            bool readout = x >= 130 && x <= 180 && y >= 190 && y <= 196;
            bool outside = (x >= 318 || y >= 186) && !readout;
            if (outside) {
                ASSERT_EQ(before[i], after[i]) << "pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(set_cells(), current_page().view().columns() * current_page().view().rows());
        EXPECT_EQ(mouse_driver_view().max_y, 199);
    }
}

TEST(Fill, FillsTheWholeRegionBeyondTheViewAndAClear2048By2048ImageToTheLastPixel) {
    fresh_canvas(3);
    // A comb past the view's right edge: each tooth is a run the row's span meets separately.
    for (int c = 0; c < 159; c += 2) paint_picture(c, 1, {"#"});
    script_start(Script{click(0, 0)});
    fill_tool(current_page());
    // Reads the document and not the view's cells, since at zoom 3 the view shows only part of the
    // image.
    std::vector<std::string> picture = document_picture(0, 0, 159, 93);
    EXPECT_EQ(picture[0], std::string(159, '#'));
    EXPECT_EQ(picture[1], std::string(159, '#'));
    EXPECT_EQ(picture[92], std::string(159, '#')) << "rows below the view are filled too";

    Document big;
    Image clear;
    ASSERT_TRUE(clear.create(2048, 2048));
    big.replace(std::move(clear));
    PointStack stack;
    // Starting near the middle makes the fill spread in all four directions over some 4.2 million
    // pixels, and the changed area it reports must grow to the whole image.
    EXPECT_TRUE(flood_fill(big, stack, 1000, 1000));
    Image full;
    ASSERT_TRUE(full.create(2048, 2048));
    full.fill(full.bounds(), true);
    EXPECT_TRUE(big.image() == full);
    EXPECT_EQ(big.take_changed(), big.bounds());
}

TEST(PointStack, GrowsAsPointsComeAndPopsNothingFromEmpty) {
    PointStack stack;
    int x = 7, y = 8;
    // An empty stack returns 0 and leaves x and y as they were.
    EXPECT_EQ(stack.pop(x, y), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // 100000 points are more than a 16-bit count can hold. The last one pushed, 99999, comes off
    // first.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(stack.push(i, 1), 1);
    EXPECT_EQ(stack.count(), 100000);
    EXPECT_EQ(stack.pop(x, y), 1);
    EXPECT_EQ(x, 99999);
    EXPECT_EQ(stack.count(), 99999);
}
