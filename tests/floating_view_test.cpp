// A floating block shown as it would drop, its paste modes, doubling, halving and turning
// it, lifting a shape by its ink, and the view's grid and calculator-screen guides.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "image/turn.h"
#include "tests/test_support.h"
#include "tools/band.h"
#include "tools/blocks.h"

namespace {

Document& document() { return current_page().document(); }

// A copy (C) of the picture at cell (0, 0), floated to cell (40, 20) with the keys pressed
// there, then dropped; the lines are what the user types.
void copy_with_keys(const std::vector<std::string>& picture, std::vector<ScriptKey> pressed,
                    std::deque<std::string> lines = {}) {
    paint_picture(0, 0, picture);
    const int w = static_cast<int>(picture[0].size()), h = static_cast<int>(picture.size());
    Script script{drag(0, 0, 2 * w, 2 * h) + at(80, 40, 0, HELD) + keys(pressed, HELD) + at(80, 40, 0, HELD) + click(80, 40)};
    script.lines = lines;
    script_start(script);
    copy_block(current_page());
}

}  // namespace

TEST(FloatingBlock, ShowsItsPixelsAsTheyWouldDropBeforeTheClick) {
    // A 4 x 4 block floats with its top-left at cell (40, 20), its outline along its top row
    // and left column; inside, over two cells already set, ink adds, opaque clears where
    // the block is clear, XOR flips where it has ink. The document waits for the click.
    const struct {
        std::vector<ScriptKey> keys;
        const char* title;
        std::vector<std::string> shown;
    } cases[] = {
        {{}, "", {"##.", ".#.", "..."}},
        {{plain_key('k')}, " - opaque", {"#..", ".#.", "..."}},
        {{plain_key('K'), plain_key('k')}, " - XOR", {"##.", "...", "..."}},
    };
    for (const auto& c : cases) {
        fresh_canvas();
        paint_picture(0, 0, {"....", ".#..", "..#.", "...."});
        paint_picture(42, 21, {"#", "#"});
        Script script{drag(0, 0, 8, 8) + at(80, 40, 0, HELD) + keys(c.keys, HELD) + at(80, 40, 0, 8)};
        script.budget = 20;
        for (const ScriptStep& step : script.steps) script.budget += step.polls + static_cast<long>(step.keys.size());
        script_start(script);
        EXPECT_THROW(copy_block(current_page()), ScriptExhausted);
        EXPECT_EQ(cell_picture(41, 21, 3, 3), c.shown) << c.title;
        EXPECT_EQ(document_picture(41, 21, 3, 3), (std::vector<std::string>{".#.", ".#.", "..."})) << "not dropped yet";
        EXPECT_EQ(script_window_title(), std::string("159 x 93 - zoom 2") + c.title + " - Veldor");
    }
}

TEST(FloatingBlock, PasteModesMeetThePixelsUnderTheBlock) {
    const struct {
        std::vector<ScriptKey> keys;
        const char* result;
    } cases[] = {
        {{}, "###."},
        {{plain_key('k')}, "#.#."},
        {{plain_key('k'), plain_key('k')}, ".##."},
        {{plain_key('k'), plain_key('k'), plain_key('k')}, "###."},
    };
    for (const auto& c : cases) {
        fresh_canvas();
        paint_picture(40, 20, {"##.."});
        copy_with_keys({"#.#."}, c.keys);
        EXPECT_EQ(document_picture(40, 20, 4, 1), (std::vector<std::string>{c.result}));
    }
}

TEST(FloatingBlock, DoubleHalveAndTurnByAnyAngle) {
    const std::vector<std::string> l_shape = {"#.", "##"};
    fresh_canvas();
    copy_with_keys(l_shape, {plain_key('d')});
    EXPECT_EQ(document_picture(40, 20, 5, 5), (std::vector<std::string>{"##...", "##...", "####.", "####.", "....."}));
    fresh_canvas();
    copy_with_keys(l_shape, {plain_key('D'), plain_key('h')});
    EXPECT_EQ(document_picture(40, 20, 3, 3), (std::vector<std::string>{"#..", "##.", "..."})) << "D then H";
    // A by 90 is R; by 30 the block grows to hold the turned square.
    fresh_canvas();
    copy_with_keys({"###.", "#...", "#..."}, {plain_key('a')}, {"90"});
    EXPECT_EQ(document_picture(40, 20, 4, 5), (std::vector<std::string>{"###.", "..#.", "..#.", "....", "...."}));
    fresh_canvas();
    const std::vector<std::string> square(8, "########");
    copy_with_keys(square, {plain_key('A')}, {"30"});
    Image turned = image_of_picture(square);
    ASSERT_TRUE(turn_by_degrees(turned, 30));
    EXPECT_EQ(document_picture(40, 20, turned.width(), turned.height()), picture_of(turned));
    // Esc at the question, or no number, leaves the block as it was.
    fresh_canvas();
    copy_with_keys(l_shape, {plain_key('a')}, {"north"});
    EXPECT_EQ(document_picture(40, 20, 3, 3), (std::vector<std::string>{"#..", "##.", "..."}));
}

TEST(InkShape, LiftsTheConnectedInkWithoutItsNeighbours) {
    // Two shapes touching at a corner go together; the one a pixel apart stays.
    const std::vector<std::string> sheet = {"##..#", "#.#..", "...#.", "....."};
    fresh_canvas();
    paint_picture(0, 0, sheet);
    script_start(Script{click(0, 0) + at(80, 40, 0, HELD) + click(80, 40)});
    lift_ink_shape(current_page());
    EXPECT_EQ(document_picture(0, 0, 5, 4), (std::vector<std::string>{"....#", ".....", ".....", "....."}));
    EXPECT_EQ(document_picture(40, 20, 4, 3), (std::vector<std::string>{"##..", "#.#.", "...#"}));
    // Esc while it floats puts it back; a click on a clear pixel lifts nothing.
    fresh_canvas();
    paint_picture(0, 0, sheet);
    script_start(Script{click(8, 0) + at(80, 40, 0, HELD) + keys({plain_key(27)}, HELD)});
    lift_ink_shape(current_page());
    EXPECT_EQ(document_picture(0, 0, 5, 4), sheet);
    script_start(Script{click(2, 6) + at(80, 40, 0, HELD) + click(80, 40)});
    lift_ink_shape(current_page());
    EXPECT_EQ(document_picture(0, 0, 5, 4), sheet);
    EXPECT_TRUE(document().image().is_clear(Rect{40, 20, 10, 10}));
}

TEST(Guides, GridAndScreenOutlineInTheirOwnColoursOnlyOnClearCells) {
    fresh_canvas(3);
    paint_picture(16, 5, {"#"});
    const Image before = document().image().copy(document().bounds());
    View& view = current_page().view();
    auto pixel = [](int x, int y) {
        the_mouse.hide();
        const uint8_t v = get_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
        the_mouse.show();
        return v;
    };
    view.next_grid();  // every 8
    view.paint_all();
    EXPECT_EQ(pixel(8 * 3, 4 * 3 + 1), GRID_LINE_COLOUR) << "the left of a cell in column 8";
    EXPECT_EQ(pixel(5 * 3 + 1, 8 * 3), GRID_LINE_COLOUR) << "the top of a cell in row 8";
    EXPECT_EQ(pixel(9 * 3, 4 * 3), GRID_COLOUR) << "a clear cell elsewhere keeps its dot";
    EXPECT_EQ(pixel(9 * 3 + 1, 4 * 3 + 1), BLANK_COLOUR);
    EXPECT_EQ(pixel(16 * 3, 5 * 3 + 1), INK_COLOUR) << "a set cell on a line stays ink";
    view.next_grid();  // every 16
    view.paint_all();
    EXPECT_EQ(pixel(8 * 3, 4 * 3 + 1), BLANK_COLOUR);
    EXPECT_EQ(pixel(0, 16 * 3 + 1), GRID_LINE_COLOUR);
    view.next_grid();  // off
    view.next_screen_guide();  // 131 x 64
    view.paint_all();
    EXPECT_EQ(pixel(0, 16 * 3 + 1), BLANK_COLOUR);
    const int first = view.origin_x();
    EXPECT_EQ(first, 0);
    fresh_canvas(1);
    current_page().view().next_screen_guide();
    current_page().view().paint_all();
    EXPECT_EQ(pixel(131, 10), SCREEN_GUIDE_COLOUR) << "just right of the screen";
    EXPECT_EQ(pixel(50, 64), SCREEN_GUIDE_COLOUR) << "just below it";
    EXPECT_EQ(pixel(131, 64), SCREEN_GUIDE_COLOUR);
    EXPECT_EQ(pixel(131, 65), GRID_COLOUR) << "a clear cell's dot, at zoom 1 all of it";
    EXPECT_EQ(pixel(130, 63), GRID_COLOUR);
    current_page().view().next_screen_guide();  // 131 x 80
    current_page().view().paint_all();
    EXPECT_EQ(pixel(50, 80), SCREEN_GUIDE_COLOUR);
    EXPECT_EQ(pixel(50, 64), GRID_COLOUR);
    // None of it is the image's.
    fresh_canvas(3);
    paint_picture(16, 5, {"#"});
    EXPECT_TRUE(document().image() == before);
}

TEST(Guides, KeysGoRoundAndLeaveTheImageAndItsHistoryAlone) {
    fresh_machine();
    const ScriptKey F7 = extended_key(0x41), F10 = extended_key(0x44), CTRL_Z = plain_key(0x1A);
    ScratchDir dir;
    run_program(session({at(20, 20, 1, HELD), at(20, 20, 0, HELD), keys({F7, F10}, HELD), keys({CTRL_Z}, HELD)}));
    EXPECT_TRUE(document().image().is_clear()) << "Ctrl+Z took back the stroke, not a guide";
    EXPECT_EQ(current_page().view().grid(), 8);
    EXPECT_EQ(current_page().view().screen_guide_height(), 64);
}
