// Quick clicks: the driver holds every button change long enough that each of the editor's
// loops sees a press and its release that arrive together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "device/console.h"
#include "device/mouse.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/regs.h"
#include "pc/vga.h"
#include "print/print.h"
#include "shell/grob_dialogs.h"
#include "shell/journal_keeper.h"
#include "shell/send_dialog.h"
#include "shell/shell.h"
#include "tests/test_support.h"
#include "tools/blocks.h"
#include "tools/fill.h"
#include "tools/line_box.h"

namespace {
// Mouse polls since the program last called the keyboard, and the most seen in one pass.
int polls_this_pass = 0;
int most_polls_per_pass = 0;

void count_poll(const Regs& call) {
    if (call.ax == 3) most_polls_per_pass = std::max(most_polls_per_pass, ++polls_this_pass);
}
void end_pass(const Regs&) { polls_this_pass = 0; }

// Every loop reads the keyboard once a pass: the polls between two keyboard calls are a pass.
void watch_passes() {
    polls_this_pass = 0;
    most_polls_per_pass = 0;
    mouse_driver_set_observer(count_poll);
    keyboard_set_observer(end_pass);
}

// A press and its release in one step, at screen pixel (x, y); the step lasts long enough
// for both to be shown before the next step's keys arrive.
ScriptStep one_step_click(int x, int y) {
    ScriptStep step = at(x, y, 0, 3 * MOUSE_HOLD_POLLS);
    step.click = 1;
    return step;
}

bool cell_set(int column, int row) { return cell_picture(column, row, 1, 1)[0] == "#"; }

// One loop run on the scripted host: its input, and what shows that it saw the click.
struct Session {
    const char* loop;
    std::vector<ScriptStep> steps;
    std::deque<std::string> lines;
    void (*run)();
    bool (*saw_the_click)();
};

const std::vector<ScriptStep> DRAG = {at(0, 0, 0, 4), at(0, 0, 1, 4), at(6, 6, 1, 4), at(6, 6, 0, 4)};

std::vector<ScriptStep> then(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The whole program: the event loop and the pen.
void run_editor() {
    Script script;
    script.budget = 20'000;
    script.steps = {at(300, 170, 0, 4), one_step_click(40, 40), keys({alt_x()}), keys({plain_key('y')})};
    ASSERT_EQ(run_program(script), 0);  // the farewell's text mode leaves the cells in memory
}
}  // namespace

TEST(QuickClick, IsSeenByEveryLoopAndNoLoopPollsMoreAPassThanTheHoldCovers) {
    const std::vector<Session> sessions = {
        {"event loop and pen", {}, {}, run_editor, [] { return cell_set(20, 20); }},
        {"region picking", {one_step_click(40, 40)}, {}, [] { erase_block(current_page()); }, [] { return true; }},
        {"block placement", then(DRAG, {one_step_click(40, 40)}), {}, [] { copy_block(current_page()); }, [] { return cell_set(20, 20); }},
        {"line", {one_step_click(40, 40)}, {}, [] { line_tool(current_page()); }, [] { return cell_set(20, 20); }},
        {"box", {one_step_click(40, 40)}, {}, [] { box_tool(current_page()); }, [] { return cell_set(20, 20); }},
        {"fill", {one_step_click(200, 150)}, {}, [] { fill_tool(current_page()); }, [] { return cell_set(0, 0) && cell_set(158, 92); }},
        {"save dialog", {one_step_click(40, 40)}, {"CLICKED"},
         [] { save_region(current_page()); }, [] { return std::filesystem::exists("CLICKED.GRO"); }},
        {"print dialog", {one_step_click(40, 40), keys({plain_key('\r')}, 2)}, {"1"}, [] { print_region(current_page()); },
         [] { return std::filesystem::exists("LPT1-0001.PCL"); }},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.loop);
        fresh_canvas();
        ScratchDir dir;
        unsetenv("VELDOR_LPT1");
        paint_picture(0, 0, {"#"});  // what the block placement copies
        Script script;
        script.budget = 20'000;
        script.steps = s.steps;
        script.lines = s.lines;
        script_start(script);
        watch_passes();
        try {
            s.run();
        } catch (const ScriptExhausted& e) {
            ADD_FAILURE() << "the click was missed: " << e.what();
            continue;
        }
        mouse_driver_set_observer(nullptr);
        keyboard_set_observer(nullptr);
        EXPECT_LE(most_polls_per_pass, MOUSE_HOLD_POLLS);
        EXPECT_GE(most_polls_per_pass, 2) << "the watch saw the loop";
        EXPECT_TRUE(s.saw_the_click());
    }
}

namespace {
// A run of one loop on a scripted host that sleeps once the script is over: how it starts.
void run_tool(void (*tool)(), const Script& script) {
    script_start(script);
    tool();
}

bool dialog_is_up() { return vga().mode == 0x03; }
}  // namespace

// A still click, then nothing at all: no move, no key, no later event to carry the release
// in. Each loop acts on it without one, and the host is never asked to sleep on it: the
// hold is the loop's polls, which go on until the loop has seen the whole click.
TEST(StillClick, EachLoopActsWithNoLaterEventAndTheHostNeverSleepsOnIt) {
    struct Case {
        const char* loop;
        std::vector<ScriptStep> before;  // what makes the tool ready for the click
        void (*run)(const Script&);
        bool (*acted)();
        std::deque<std::string> lines = {};  // a dialog's typed answers, then Enter at its key wait
    };
    const std::vector<Case> cases = {
        {"event loop and pen", {}, [](const Script& s) {
             try {
                 run_program(s);
             } catch (const ScriptExhausted&) {
                 testing::internal::GetCapturedStdout();
                 throw;
             }
         }, [] { return cell_set(20, 20); }},
        {"fill", {}, [](const Script& s) { run_tool([] { fill_tool(current_page()); }, s); }, [] { return cell_set(0, 1) && cell_set(158, 92); }},
        {"block placement", DRAG, [](const Script& s) { run_tool([] { copy_block(current_page()); }, s); }, [] { return cell_set(20, 20); }},
        {"line's first press", {}, [](const Script& s) { run_tool([] { line_tool(current_page()); }, s); }, [] { return cell_set(20, 20); }},
        {"box's first press", {}, [](const Script& s) { run_tool([] { box_tool(current_page()); }, s); }, [] { return cell_set(20, 20); }},
        {"F2's region", {}, [](const Script& s) { run_tool([] { save_region(current_page()); }, s); },
         [] { return std::filesystem::exists("CLICKED.GRO"); }, {"CLICKED"}},
        {"Alt+H's region", {}, [](const Script& s) { run_tool([] { print_region(current_page()); }, s); },
         [] { return std::filesystem::exists("LPT1-0001.PCL"); }, {"1"}},
        {"Alt+S's region", {}, [](const Script& s) { run_tool([] { send_region(current_page()); }, s); }, dialog_is_up, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        fresh_canvas();
        ScratchDir dir;
        unsetenv("VELDOR_LPT1");
        paint_picture(0, 0, {"#"});  // what the block placement copies
        Script script;
        script.budget = 20'000;
        script.ms_per_poll = 1;  // a click lasts longer than its polls take
        script.sleeps_when_idle = true;
        script.steps = c.before;
        // At rest, then pressed for 5 ms and let go where it was.
        script.steps.insert(script.steps.end(), {at(40, 40, 0, 8), at(40, 40, 1, 5), at(40, 40, 0, 1)});
        script.lines = c.lines;
        ScriptStep enter = keys({plain_key('\r')});
        enter.at_key_wait = true;
        script.steps.push_back(enter);
        std::string ended = "the loop returned";
        keeper_watch(false);  // the journal's own deadline, a second after the stroke, is no sleep of the hold's
        try {
            c.run(script);
        } catch (const ScriptExhausted& e) {
            ended = e.what();
        }
        keeper_watch(true);
        EXPECT_TRUE(c.acted()) << ended;
        EXPECT_EQ(script_longest_sleep_ms(), 0) << "a held state keeps the host awake until it is seen";
    }
}

namespace {
// The buttons the program reads at each of n polls.
std::vector<int> buttons_over_polls(int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        the_mouse.poll();
        seen.push_back(the_mouse.buttons());
    }
    return seen;
}
}  // namespace

TEST(MouseDriverHold, EachStateOfAClickStaysFourPollsWhateverTheClock) {
    for (unsigned ms_per_poll : {0u, 1u, 2u, 5u, 20u}) {
        fresh_machine();
        Script script;
        ScriptStep click = at(10, 10, 0, 40);
        click.click = 1;
        script.steps = {click};
        script.ms_per_poll = ms_per_poll;
        script_start(script);
        std::vector<int> expected(20, 0);
        std::fill(expected.begin(), expected.begin() + MOUSE_HOLD_POLLS, 1);
        EXPECT_EQ(buttons_over_polls(20), expected) << ms_per_poll << " ms a poll";
    }
}

// The move after a click is shown as soon as the loop's polls have seen the press and the
// release: at the poll after their holds, however little time those polls took.
TEST(MouseDriverHold, AMoveAfterAClickShowsAtThePollAfterTheClicksHolds) {
    for (unsigned ms_per_poll : {0u, 1u, 3u}) {
        fresh_machine();
        the_mouse.use_pixel_units();
        Script script;
        ScriptStep click = at(20, 20, 0, 1);
        click.click = 1;
        script.steps = {at(20, 20, 0, 2), click, at(200, 100, 0, 40)};
        script.ms_per_poll = ms_per_poll;
        script_start(script);
        the_mouse.poll();
        the_mouse.poll();  // at rest at (20, 20)
        std::vector<std::pair<int, int>> seen;  // buttons and driver x (2 a screen pixel) at each poll from the click on
        for (int i = 0; i < 12; ++i) {
            the_mouse.poll();
            seen.emplace_back(the_mouse.buttons(), the_mouse.x());
        }
        std::vector<std::pair<int, int>> expected(12, {0, 400});
        for (int i = 0; i < MOUSE_HOLD_POLLS; ++i) expected[i] = {1, 40};
        for (int i = MOUSE_HOLD_POLLS; i < 2 * MOUSE_HOLD_POLLS; ++i) expected[i] = {0, 40};
        EXPECT_EQ(seen, expected) << ms_per_poll << " ms a poll";
    }
}

TEST(MouseDriverHold, MovesWaitBehindAHeldChangeAndTheLastStateIsNeverLost) {
    fresh_machine();
    the_mouse.use_pixel_units();
    mouse_driver_host_moved(20, 20);
    mouse_driver_host_pressed(1);
    mouse_driver_host_released(1);
    mouse_driver_host_moved(200, 100);
    EXPECT_TRUE(mouse_driver_changes_pending());
    for (int i = 0; i < MOUSE_HOLD_POLLS; ++i) {
        the_mouse.poll();
        EXPECT_EQ(the_mouse.buttons(), 1);
        EXPECT_EQ(the_mouse.x(), 20) << "the press is shown where it happened";
    }
    for (int i = 0; i < MOUSE_HOLD_POLLS; ++i) {
        the_mouse.poll();
        EXPECT_EQ(the_mouse.buttons(), 0);
        EXPECT_EQ(the_mouse.x(), 20) << "and so is the release";
    }
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 200);
    EXPECT_FALSE(mouse_driver_changes_pending());

    // A flood of changes is cut short, but ends in the state the host ended in.
    for (int i = 0; i < 1000; ++i) {
        mouse_driver_host_pressed(1);
        mouse_driver_host_released(1);
    }
    mouse_driver_host_pressed(2);
    std::vector<int> seen = buttons_over_polls(200 * MOUSE_HOLD_POLLS);
    EXPECT_EQ(seen.back(), 2);
    EXPECT_FALSE(mouse_driver_changes_pending());
}

TEST(MouseDriverHold, AKeyWaitTakesWhatWaitsAtOnce) {
    fresh_machine();
    mouse_driver_host_pressed(1);
    the_mouse.poll();
    mouse_driver_host_released(1);
    script_start(Script{{keys({plain_key('k')})}});
    EXPECT_EQ(read_key(), 'k');
    the_mouse.poll();
    EXPECT_EQ(the_mouse.buttons(), 0) << "a click made while the program waited for a key is over";
}

TEST(MouseDriverHold, ADragsLastPlaceIsSeenWithTheButtonDownBeforeAReleaseThatCameWithIt) {
    fresh_machine();
    the_mouse.use_pixel_units();
    mouse_driver_host_moved(20, 20);
    mouse_driver_host_pressed(1);
    for (int i = 0; i < 2 * MOUSE_HOLD_POLLS; ++i) the_mouse.poll();  // the press's hold is over
    // The last move and the release arrive together, as from one busy host pump.
    mouse_driver_host_moved(200, 100);
    mouse_driver_host_released(1);
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 200);
    EXPECT_EQ(the_mouse.buttons(), 1) << "the drag reaches its last place";
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 200);
    EXPECT_EQ(the_mouse.buttons(), 0) << "then the button comes up there";
    // A press that comes with a move is shown at once, where it happened.
    for (int i = 0; i < 2 * MOUSE_HOLD_POLLS; ++i) the_mouse.poll();  // the release's hold is over
    mouse_driver_host_moved(40, 40);
    mouse_driver_host_pressed(1);
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 40);
    EXPECT_EQ(the_mouse.buttons(), 1);
}
