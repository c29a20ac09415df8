// The loop every tool runs in: the band drawn and taken back once a change, Esc, the wait
// for the buttons after it, and the view scrolled at the canvas's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/page.h"
#include "canvas/view.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "pc/window_close.h"
#include "tests/test_support.h"
#include "tools/blocks.h"
#include "tools/line_box.h"
#include "tools/region.h"
#include "tools/tool_loop.h"

namespace {
const ScriptKey ESC = plain_key(27);

// A placement that notes what the loop asks of it, and wants the key q.
class NotingTool final : public Tool {
public:
    explicit NotingTool(std::vector<std::string>& notes)
        : Tool(tool_context(current_page()), ToolStyle{Gesture::Place}), notes_(notes) {}
    bool wants_key(uint8_t code) const override { return code == 'q'; }
    void on_key(uint8_t code) override { notes_.push_back(std::string("key ") + static_cast<char>(code)); }
    void on_release(int x, int y) override { notes_.push_back("release " + cell(x, y)); }
    void draw_band(int x, int y) const override { notes_.push_back("band " + cell(x, y)); }

private:
    static std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::vector<std::string>& notes_;
};

ScriptStep with_keys(ScriptStep step, std::vector<ScriptKey> pressed) {
    step.keys = std::move(pressed);
    return step;
}

int set_pixels() {
    int n = 0;
    for (const std::string& row : document_picture(0, 0, current_page().document().width(), current_page().document().height()))
        n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return n;
}
}  // namespace

TEST(ToolLoop, DrawsTheBandOnceForEachCellTakesItBackAroundAKeyAndBeforeTheRelease) {
    fresh_canvas();
    // Still over cell (10, 10), then a q and a key it does not want, then a move of a pixel
    // within the cell and one to cell (20, 10), and a click there.
    Script script{{at(20, 20, 0, HELD), with_keys(at(20, 20, 0, HELD), {plain_key('q'), plain_key('w')}),
                   at(21, 21, 0, HELD), at(40, 20, 0, HELD), at(40, 20, 1, HELD), at(40, 20, 0, HELD)}};
    script_start(script);
    std::vector<std::string> notes;
    NotingTool tool(notes);
    EXPECT_EQ(run_tool(tool), ToolEnd::Done);
    EXPECT_EQ(notes, (std::vector<std::string>{"band 10,10", "band 10,10", "key q", "band 10,10", "band 10,10",
                                               "band 20,10", "band 20,10", "release 20,10"}));
}

// After Esc the loop waits for the buttons to be let go; a driver that goes on reporting a
// button (one whose release was lost) must not keep it there for ever.
TEST(ToolLoop, ASecondEscOrTheWindowsCloseEndsTheWaitForAButtonThatStaysDown) {
    struct Case {
        const char* what;
        ScriptStep then;
    };
    ScriptStep close = at(60, 60, 1, HELD);
    close.close_window = true;
    const Case cases[] = {
        {"a second Esc", with_keys(at(60, 60, 1, HELD), {ESC})},
        {"the window's close", close},
    };
    for (const Case& c : cases) {
        for (const char* tool : {"region pick", "line"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + tool);
            fresh_canvas();
            window_close_reset();
            the_mouse.set_y_range(0, 185);
            Script script{{at(20, 20, 0, HELD), at(20, 20, 1, HELD), with_keys(at(60, 60, 1, HELD), {ESC}),
                           at(60, 60, 1, 40), c.then}};  // the button is held to the end
            script.budget = 4000;
            script_start(script);
            Rect area;
            if (tool[0] == 'r') EXPECT_EQ(pick_region(current_page(), area), 1);
            else line_tool(current_page());
            EXPECT_EQ(set_pixels(), 0);
            EXPECT_EQ(window_close_pending(), c.then.close_window) << "the close is left for the event loop";
            window_close_reset();
        }
    }
}

TEST(ToolLoop, AnEscThatComesWithTheReleaseCancelsTheDrag) {
    struct Case {
        const char* what;
        void (*run)(Page&);
    };
    const Case cases[] = {{"line", line_tool}, {"box", box_tool}, {"erase", erase_block}};
    for (const Case& c : cases) {
        fresh_canvas();
        paint_picture(12, 12, {"#"});
        the_mouse.set_y_range(0, 185);
        script_start(Script{{at(20, 20, 0, HELD), at(20, 20, 1, HELD), at(40, 40, 1, HELD),
                             with_keys(at(40, 40, 0, HELD), {ESC})}});
        c.run(current_page());
        EXPECT_EQ(document_picture(12, 12, 1, 1)[0], "#") << c.what;
        EXPECT_EQ(set_pixels(), 1) << c.what << ": nothing drawn, nothing erased";
    }
}

TEST(ToolLoop, EveryDragHeldAtTheCanvasEdgeScrollsTheViewAStepATick) {
    struct Case {
        const char* what;
        void (*run)(Page&);
    };
    const Case cases[] = {{"line", line_tool}, {"box", box_tool}, {"region pick", erase_block}};
    int first = -1;
    for (const Case& c : cases) {
        fresh_canvas();
        Image tall;
        ASSERT_TRUE(tall.create(159, 400));
        current_page().document().replace(std::move(tall));
        current_page().view().paint_all();
        the_mouse.set_y_range(0, 185);
        // Held at the bottom edge for 2 s of the script's clock: about 36 ticks of 55 ms.
        script_start(Script{{at(100, 150, 0, HELD), at(100, 150, 1, HELD), at(100, 185, 1, 400),
                             at(100, 185, 0, HELD)}});
        c.run(current_page());
        const int scrolled = current_page().view().origin_y();
        EXPECT_GT(scrolled, 20) << c.what;
        EXPECT_LE(scrolled, 37 * 5) << c.what << ": five rows a tick at most";
        // The script's clock never runs back, so each drag starts at another phase of the
        // 55 ms tick: alike means within one step.
        if (first < 0) first = scrolled;
        EXPECT_NEAR(scrolled, first, 5) << c.what << ": every drag scrolls alike";
    }
}

TEST(ToolLoop, CtrlAInAPickWhileEnterHoldsTheButtonLetsTheButtonGo) {
    fresh_canvas();
    paint_picture(30, 30, {"#"});
    Script script{{at(20, 20, 0, HELD), keys({plain_key('\r')}, HELD), keys({plain_key(0x01)}, HELD),
                   at(20, 20, 0, HELD)}};
    script.budget = 4000;
    script_start(script);
    erase_block(current_page());
    EXPECT_EQ(set_pixels(), 0) << "the whole image was picked";
    the_mouse.poll();
    EXPECT_EQ(the_mouse.buttons(), 0) << "no button is left held for the pen";
}
