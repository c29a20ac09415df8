// The ellipse tool, filled shapes, patterns and symmetry: what the pen, the shapes, the fill
// and a dropped block lay with them.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "image/ellipse.h"
#include "image/pattern.h"
#include "shell/pen.h"
#include "tests/test_support.h"
#include "tools/blocks.h"
#include "tools/drawing_style.h"
#include "tools/fill.h"
#include "tools/shape_tools.h"

namespace {

void pen_passes(EventLoopState& state, std::vector<ScriptStep> steps) {
    for (ScriptStep& step : steps) step.polls = MOUSE_HOLD_POLLS;
    script_start(Script{steps});
    for (size_t i = 0; i < steps.size() * MOUSE_HOLD_POLLS; ++i) pen_pass(current_page(), state);
}

void choose_pattern(int pattern) {
    while (drawing_style().pattern != pattern) next_drawing_pattern(current_page());
}

void choose_symmetry(Symmetry symmetry) {
    while (drawing_style().symmetry != symmetry) next_drawing_symmetry(current_page());
}

// Where the document's pixels from (x0, y0), width x height, are not as expected: set where
// `set` says, else as `before` had them.
int pixels_not(int x0, int y0, int width, int height, bool (*set)(int x, int y), const std::vector<std::string>& before) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool was = y < static_cast<int>(before.size()) && x < static_cast<int>(before[y].size()) && before[y][x] == '#';
            wrong += current_page().document().get(x0 + x, y0 + y) != (set(x0 + x, y0 + y) || was);
        }
    return wrong;
}

}  // namespace

TEST(EllipseTool, DrawsTheEllipseOfTheDraggedBoxAndItIsTheBand) {
    // At zoom 2, from cell (2, 3) to cell (14, 9): a 13 x 7 box, also dragged the other way.
    for (bool backwards : {false, true}) {
        fresh_canvas();
        script_start(Script{backwards ? drag(28, 18, 4, 6) : drag(4, 6, 28, 18)});
        ellipse_tool(current_page());
        EXPECT_EQ(document_picture(2, 3, 13, 7), picture_of(ellipse_outline(13, 7))) << backwards;
        EXPECT_TRUE(current_page().document().image().is_clear(Rect{0, 0, 159, 3}));
        EXPECT_EQ(cell_picture(2, 3, 13, 7), picture_of(ellipse_outline(13, 7))) << "shown, the band gone";
    }
    // Stopped while dragging: the band on the screen is the ellipse, the title the box's size.
    fresh_canvas();
    Script script{{at(4, 6, 0, 2), at(4, 6, 1, 2), at(28, 18, 1, 8)}};
    script.budget = 40;
    script_start(script);
    EXPECT_THROW(ellipse_tool(current_page()), ScriptExhausted);
    EXPECT_EQ(cell_picture(2, 3, 13, 7), picture_of(ellipse_outline(13, 7)));
    EXPECT_TRUE(current_page().document().image().is_clear());
    EXPECT_EQ(script_window_title(), "159 x 93 - zoom 2 - region 13 x 7 - Veldor");
}

TEST(FilledShapes, BoxAndEllipseSetEveryPixelInside) {
    fresh_canvas();
    toggle_filled(current_page());
    EXPECT_EQ(script_window_title(), "159 x 93 - zoom 2 - filled - Veldor");
    script_start(Script{drag(4, 6, 28, 18)});
    ellipse_tool(current_page());
    EXPECT_EQ(document_picture(2, 3, 13, 7), picture_of(ellipse_filled(13, 7)));
    script_start(Script{drag(40, 40, 46, 44)});
    box_tool(current_page());
    EXPECT_EQ(document_picture(19, 19, 6, 5),
              (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}));
    toggle_filled(current_page());
    script_start(Script{drag(80, 40, 86, 44)});
    box_tool(current_page());
    EXPECT_EQ(document_picture(40, 20, 4, 3), (std::vector<std::string>{"####", "#..#", "####"})) << "unfilled again";
}

TEST(Patterns, ShapesThePenAndTheFillLayOnlyThePatternsInk) {
    // Over a block of set pixels already there, which stay: a pattern only adds ink.
    const std::vector<std::string> before = {"##########", "##########"};
    for (int pattern : {8, 3, 12, 15}) {
        fresh_canvas();
        paint_picture(10, 10, before);
        choose_pattern(pattern);
        EXPECT_EQ(script_window_title(), "159 x 93 - zoom 2 - pattern " + std::to_string(pattern + 1) + " of 16 - Veldor");
        static int chosen;
        chosen = pattern;
        auto ink = [](int x, int y) { return pattern_ink(chosen, x, y); };
        toggle_filled(current_page());
        script_start(Script{drag(20, 20, 58, 38)});  // cells (10, 10) to (29, 19)
        box_tool(current_page());
        EXPECT_EQ(pixels_not(10, 10, 20, 10, ink, before), 0) << "filled box, pattern " << pattern;
        toggle_filled(current_page());
        script_start(Script{drag(100, 20, 158, 20)});  // a line of cells (50, 10) to (79, 10)
        line_tool(current_page());
        EXPECT_EQ(pixels_not(50, 10, 30, 1, ink, {}), 0) << "line, pattern " << pattern;
        EventLoopState state;
        pen_passes(state, {at(0, 120, 1), at(60, 120, 1), at(60, 120, 0)});  // cells (0, 60) to (30, 60)
        EXPECT_EQ(pixels_not(0, 60, 31, 1, ink, {}), 0) << "pen, pattern " << pattern;
        pen_passes(state, {at(0, 120, 2), at(60, 120, 2), at(60, 120, 0)});
        EXPECT_TRUE(current_page().document().image().is_clear(Rect{0, 60, 31, 1})) << "the right button still clears";
    }
}

TEST(Patterns, FillFindsItsRegionByClearPixelsAndLaysThePatternWithin) {
    fresh_canvas();
    const std::vector<std::string> ring = {"##########", "#........#", "#........#", "#........#", "##########"};
    paint_picture(4, 4, ring);
    choose_pattern(FIRST_GREY_PATTERN + 7);  // the checker
    script_start(Script{click(14, 14)});
    fill_tool(current_page());
    EXPECT_EQ(document_picture(4, 4, 10, 5), (std::vector<std::string>{"##########", "##.#.#.#.#", "#.#.#.#.##",
                                                                       "##.#.#.#.#", "##########"}));
    EXPECT_TRUE(current_page().document().image().is_clear(Rect{0, 0, 159, 4})) << "the outside is another region";
    // A click on set pixels still clears their region: the ring and the ink joined to it
    // at its sides.
    script_start(Script{click(8, 8)});
    fill_tool(current_page());
    EXPECT_EQ(document_picture(4, 4, 10, 5),
              (std::vector<std::string>{"..........", "..........", "..#.#.#...", "..........", ".........."}));
}

TEST(Symmetry, PenBoxFillAndDropActOnTheirMirrorImages) {
    // On the 159 x 93 page column x goes with 158 - x and row y with 92 - y.
    const struct {
        Symmetry symmetry;
        const char* title;
        std::vector<std::pair<int, int>> pen;  // the pixels a click at cell (3, 2) sets
    } cases[] = {
        {Symmetry::Off, "", {{3, 2}}},
        {Symmetry::LeftRight, " - mirror |", {{3, 2}, {155, 2}}},
        {Symmetry::TopBottom, " - mirror -", {{3, 2}, {3, 90}}},
        {Symmetry::Both, " - mirror +", {{3, 2}, {155, 2}, {3, 90}, {155, 90}}},
    };
    for (const auto& c : cases) {
        fresh_canvas();
        choose_symmetry(c.symmetry);
        if (c.symmetry != Symmetry::Off) {
            EXPECT_EQ(script_window_title(), std::string("159 x 93 - zoom 2") + c.title + " - Veldor");
        }
        EventLoopState state;
        pen_passes(state, {at(6, 4, 1), at(6, 4, 0)});
        Image expected;
        ASSERT_TRUE(expected.create(159, 93));
        for (const auto& [x, y] : c.pen) expected.set(x, y, true);
        EXPECT_TRUE(current_page().document().image() == expected) << c.title;

        // A box from cell (10, 20) to (12, 21), an L copied from cells (30..31, 40..41) to
        // (50, 50): each with its mirror images.
        fresh_canvas();
        choose_symmetry(c.symmetry);
        paint_picture(30, 40, {"#.", "##"});
        script_start(Script{drag(20, 40, 24, 42)});
        box_tool(current_page());
        script_start(Script{drag(60, 80, 64, 84) + click(100, 100)});
        copy_block(current_page());
        expected.clear();
        const Image box = image_of_picture({"###", "###"}), l_shape = image_of_picture({"#.", "##"});
        expected.paste(l_shape, 30, 40, PasteMode::Ink);
        for (const auto& [shape, x, y] : {std::tuple{&box, 10, 20}, std::tuple{&l_shape, 50, 50}}) {
            Image ink, cover;
            Rect area;
            ASSERT_TRUE(gather_mirrored(*shape, x, y, 159, 93, c.symmetry, &ink, &cover, &area));
            expected.paste(ink, area.x, area.y, PasteMode::Ink);
        }
        EXPECT_TRUE(current_page().document().image() == expected) << c.title << "\n" << picture_text(current_page().document().image());

        // The fill of the clear page from one corner reaches everything once.
        script_start(Script{click(2, 2)});
        fill_tool(current_page());
        EXPECT_EQ(document_picture(0, 0, 3, 1), (std::vector<std::string>{"###"})) << c.title;
    }
}

TEST(Symmetry, PenStrokeWithItsMirrorImagesIsOneUndoStep) {
    fresh_machine();
    const ScriptKey F8 = extended_key(0x42), CTRL_Z = plain_key(0x1A);
    run_program(session({keys({F8, F8, F8}, 2), at(20, 20, 0, HELD), at(20, 20, 1, HELD), at(40, 20, 1, HELD),
                         at(40, 20, 0, HELD), keys({CTRL_Z}, HELD)}));
    EXPECT_TRUE(current_page().document().image().is_clear());
    fresh_machine();
    run_program(session({keys({F8, F8, F8}, 2), at(20, 20, 0, HELD), at(20, 20, 1, HELD), at(40, 20, 1, HELD),
                         at(40, 20, 0, HELD)}));
    EXPECT_TRUE(current_page().document().get(10, 10) && current_page().document().get(148, 10) && current_page().document().get(10, 82) && current_page().document().get(148, 82));
}
