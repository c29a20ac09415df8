// The pen, the arrow keys, zoom and the new image.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "shell/pen.h"
#include "tests/test_support.h"

namespace {
// Runs the pen passes of the script's steps, each step lasting the driver's button hold.
void pen_passes(EventLoopState& state, std::vector<ScriptStep> steps) {
    // Whatever polls the caller's steps carried are replaced, so the number of passes below, steps
    // times MOUSE_HOLD_POLLS, matches the length of the script.
    for (ScriptStep& step : steps) step.polls = MOUSE_HOLD_POLLS;
    script_start(Script{steps});
    for (size_t i = 0; i < steps.size() * MOUSE_HOLD_POLLS; ++i) pen_pass(current_page(), state);
}

bool cell_is_set(int x, int y) {
    // The pointer is hidden so that its own pixels are not read. x and y must be the cell's top
    // left corner, a multiple of the zoom: a clear cell shows the grid colour there, while its
    // inner pixels are 0 and would read as set.
    the_mouse.hide();
    bool set = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != GRID_COLOUR;
    the_mouse.show();
    return set;
}
}  // namespace

TEST(Pen, HoldingTheButtonStillPaintsTheCellOnce) {
    fresh_canvas();
    EventLoopState state;
    pen_passes(state, {at(10, 10, 1)});
    EXPECT_TRUE(cell_is_set(10, 10));
    // Cell (5,5) starts at pixel (10,10) at zoom 2. It is cleared without the pen, so state still
    // holds the earlier paint, and (11,11) falls in the same cell: neither of the next two samples
    // may paint it.
    current_page().document().set(5, 5, false);  // a second paint would show here
    current_page().view().paint(Rect{5, 5, 1, 1});
    pen_passes(state, {at(11, 11, 1), at(10, 10, 1)});
    EXPECT_FALSE(cell_is_set(10, 10));
    pen_passes(state, {at(10, 10, 0), at(10, 10, 1)});
    EXPECT_TRUE(cell_is_set(10, 10)) << "a new press acts on the same cell again";
}

TEST(Pen, AFastStrokeSetsEveryCellOfTheLineBetweenItsSamples) {
    fresh_canvas();
    EventLoopState state;
    // At zoom 2 the first samples are cells (0,0), (3,0) and (6,3), joined by a level run and then
    // a diagonal. The step with no button ends the stroke, so (10,0) stands alone.
    pen_passes(state, {at(0, 0, 1), at(6, 0, 1), at(12, 6, 1), at(12, 6, 0), at(20, 0, 1)});
    EXPECT_EQ(cell_picture(0, 0, 11, 4), (std::vector<std::string>{"####......#", "....#......", ".....#.....",
                                                                  "......#...."}));
    EXPECT_EQ(document_picture(0, 0, 11, 4), cell_picture(0, 0, 11, 4));
    fresh_canvas();
    paint_picture(0, 0, {"########"});
    EventLoopState clearing;
    pen_passes(clearing, {at(0, 0, 2), at(14, 0, 2)});
    EXPECT_EQ(document_picture(0, 0, 9, 1), (std::vector<std::string>{"........."})) << "clearing alike";
}

TEST(Pen, SlowStrokesAndSeparatePressesAreNotJoined) {
    fresh_canvas();
    EventLoopState state;
    // Cells (0,0), (1,1) and (2,1) already touch, the first two only at a corner, so nothing is
    // added between them. The release keeps (2,1) from being joined to (6,1) on the same row.
    pen_passes(state, {at(0, 0, 1), at(2, 2, 1), at(4, 2, 1), at(4, 2, 0), at(12, 2, 1)});
    EXPECT_EQ(document_picture(0, 0, 7, 2), (std::vector<std::string>{"#......", ".##...#"}));
}

TEST(Pen, RightMiddleOrTwoButtonsClear) {
    // A mask of the buttons held: 1 is left, 2 right and 4 middle, so 3 is left with right and 7
    // is all three. Holding left as well does not turn the clearing into painting.
    for (int buttons : {2, 3, 4, 7}) {
        fresh_canvas();
        paint_picture(0, 0, {"#"});
        EventLoopState state;
        pen_passes(state, {at(0, 0, buttons)});
        EXPECT_FALSE(cell_is_set(0, 0)) << "buttons " << buttons;
        the_mouse.hide();
        EXPECT_EQ(get_pixel(1, 1), 0);
        EXPECT_EQ(get_pixel(0, 0), GRID_COLOUR);
        the_mouse.show();
    }
}

TEST(Pen, EnterOverASetCellAndSpaceOverAClearCellChangeNothing) {
    fresh_canvas();
    paint_picture(0, 0, {"#"});
    the_mouse.hide();
    auto before = framebuffer_copy();
    the_mouse.show();
    EventLoopState state;
    state.key_action = PenKey::Paint;
    pen_passes(state, {at(0, 0)});
    EXPECT_EQ(state.key_action, PenKey::None);
    state.key_action = PenKey::Clear;
    pen_passes(state, {at(4, 0)});
    // Both copies are taken with the pointer hidden, as its pixels would count as differences.
    the_mouse.hide();
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
    the_mouse.show();
    // The same two actions on the opposite cells do change them, which shows that the keys were
    // not simply ignored above.
    state.key_action = PenKey::Clear;
    pen_passes(state, {at(0, 0)});
    EXPECT_FALSE(cell_is_set(0, 0));
    state.key_action = PenKey::Paint;
    pen_passes(state, {at(4, 0)});
    EXPECT_TRUE(cell_is_set(4, 0));
}

TEST(Pen, TheLastRowAndColumnAreReachedAtBothZooms) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        EventLoopState state;
        pen_passes(state, {at(317, 185, 1)});
        // The corner of the last cell: 317 / 2 is 158 and 158 * 2 is 316, while 317 / 3 is 105 and
        // 105 * 3 is 315. In the same way 185 gives 184 and 183.
        int last_x = z == 2 ? 316 : 315, last_y = z == 2 ? 184 : 183;
        EXPECT_TRUE(cell_is_set(last_x, last_y)) << "zoom " << z;
        the_mouse.hide();
        EXPECT_EQ(get_pixel(0, 186), 100) << "the status bar is untouched";
        the_mouse.show();
    }
}

TEST(StepPointer, MovesOneCellAndStopsAtTheEdges) {
    struct Case {
        int16_t zoom;
        int x, y;  // driver units
        StepDirection direction;
        int new_x, new_y;
    };
    // Driver x counts two units to a pixel, so a cell is 4 units wide at zoom 2 and 6 at zoom 3,
    // while y moves by 2 or 3. A step past the top or left edge is not taken: 3 - 4 leaves x at 3.
    // On the right a target of 636 is brought down to 634 (632 + 4, 630 + 6), but a target of 638
    // leaves the pointer where it was.
    const std::vector<Case> cases = {
        {2, 100, 50, StepDirection::Up, 100, 48},   {2, 100, 1, StepDirection::Up, 100, 1},
        {3, 100, 3, StepDirection::Up, 100, 0},     {2, 100, 183, StepDirection::Down, 100, 185},
        {2, 100, 184, StepDirection::Down, 100, 184}, {3, 100, 182, StepDirection::Down, 100, 185},
        {2, 4, 50, StepDirection::Left, 0, 50},     {2, 3, 50, StepDirection::Left, 3, 50},
        {3, 5, 50, StepDirection::Left, 5, 50},     {3, 11, 50, StepDirection::Left, 5, 50},   {2, 632, 50, StepDirection::Right, 634, 50},
        {2, 634, 50, StepDirection::Right, 634, 50}, {3, 630, 50, StepDirection::Right, 634, 50},
        {3, 632, 50, StepDirection::Right, 632, 50},
    };
    for (const Case& c : cases) {
        fresh_canvas(c.zoom);
        the_mouse.set_y_range(0, 185);
        script_start(Script{{ScriptStep{c.x, c.y, 0, {}, 1}}});
        // The scripted place lasts for this one poll, which gives step_pointer its start; the next
        // poll picks up where the step put the pointer.
        the_mouse.poll();
        step_pointer(current_page().view(), c.direction);
        the_mouse.poll();
        EXPECT_EQ(the_mouse.x(), c.new_x) << "zoom " << c.zoom << " from " << c.x << "," << c.y;
        EXPECT_EQ(the_mouse.y(), c.new_y) << "zoom " << c.zoom << " from " << c.x << "," << c.y;
    }
}

TEST(Zoom, InShowsColumns0To105AndRows0To61AndOutBringsTheWholeImageBack) {
    fresh_canvas(2);
    // Pixels inside the part zoom 3 shows and just outside it.
    const std::vector<std::pair<int, int>> pixels = {{0, 0}, {105, 61}, {106, 10}, {10, 62}, {158, 92}};
    // Zoom 3 ends at column 105 and row 61, so (106,10) and (10,62) miss it by one, and (158,92)
    // is the last pixel zoom 2 shows.
    for (auto [x, y] : pixels) paint_picture(x, y, {"#"});
    zoom_in(current_page());
    EXPECT_EQ(current_page().view().zoom(), 3);
    EXPECT_EQ(current_page().view().columns(), 106);
    EXPECT_EQ(current_page().view().rows(), 62);
    EXPECT_EQ(cell_picture(105, 61, 1, 1)[0], "#");
    zoom_out(current_page());
    EXPECT_EQ(current_page().view().zoom(), 2);
    int set = 0;
    for (const std::string& row : cell_picture(0, 0, 159, 93)) set += std::count(row.begin(), row.end(), '#');
    EXPECT_EQ(set, 5) << "nothing is dropped";
    for (auto [x, y] : pixels) EXPECT_EQ(cell_picture(x, y, 1, 1)[0], "#") << x << "," << y;
    EXPECT_EQ(mouse_driver_view().max_y, 199);
}

TEST(Zoom, EveryLevelInTurnAndBackLosesNothing) {
    fresh_canvas(1);
    // Sets every fifth column, shifted by one from row to row: 0, 5, 10 in row 0 and 1, 6, 11 in
    // row 1. A row or column lost or moved by one would show.
    for (int y = 0; y < 93; ++y)
        for (int x = 0; x < 159; ++x)
            if ((x * 7 + y * 3) % 5 == 0) paint_picture(x, y, {"#"});
    std::vector<std::string> before = document_picture(0, 0, 159, 93);
    for (int level : {2, 3, 4, 6, 8}) {
        zoom_in(current_page());
        EXPECT_EQ(current_page().view().zoom(), level);
        EXPECT_EQ(cell_picture(0, 0, current_page().view().columns(), current_page().view().rows()),
                  document_picture(0, 0, current_page().view().columns(), current_page().view().rows()));
    }
    zoom_in(current_page());
    EXPECT_EQ(current_page().view().zoom(), 8) << "+ at 8 does nothing";
    for (int level : {6, 4, 3, 2, 1}) {
        zoom_out(current_page());
        EXPECT_EQ(current_page().view().zoom(), level);
    }
    zoom_out(current_page());
    EXPECT_EQ(current_page().view().zoom(), 1) << "- at 1 does nothing";
    EXPECT_EQ(document_picture(0, 0, 159, 93), before);
    EXPECT_EQ(cell_picture(0, 0, 159, 93), before);
}

TEST(Zoom, OutAndBackInRestoresTheImageExactly) {
    fresh_canvas(3);
    for (int r = 0; r < 62; ++r)
        for (int c = 0; c < 106; ++c)
            if ((c * 7 + r * 3) % 5 == 0) paint_picture(c, r, {"#"});
    the_mouse.hide();
    auto before = framebuffer_copy();
    the_mouse.show();
    // Zooming out redraws the whole screen, so zooming in again has to rebuild every pixel, the
    // grid included, from the document.
    zoom_out(current_page());
    zoom_in(current_page());
    the_mouse.hide();
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
}

TEST(NewImage, ClearsTheImageAtTheCurrentZoom) {
    for (int16_t z : {2, 3}) {
        fresh_canvas(z);
        the_mouse.hide();
        // The empty screen at this zoom is the measure, so whatever is drawn around the cells has
        // to come out the same too.
        auto empty = framebuffer_copy();
        the_mouse.show();
        paint_picture(0, 0, {"###", "#.#"});
        new_image(current_page());
        EXPECT_EQ(current_page().view().zoom(), z);
        the_mouse.hide();
        EXPECT_EQ(pixels_differing(empty, framebuffer_copy()), 0);
    }
}
