// A long random session on the scripted host: after every command, once the next idle pass
// runs, the pointer is shown within the loop's limits and every cell is whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "pc/mouse_driver.h"
#include "pc/vga.h"
#include "tests/test_support.h"

namespace {
// State shared between the observer, which runs inside the driver's calls, and the test that reads
// it afterwards. The first failure stays: once the text is non-empty, no further check runs or is
// counted.
struct Watch {
    bool armed = false;  // the idle pass has just set its vertical range
    uint16_t last_call = 0;
    long checks = 0;
    std::string failure;
};
Watch watch;

// Returns an empty string when all holds, else a text naming the first mismatch. It records rather
// than asserts, so a long session reports one failure instead of one for each later poll.
std::string check_idle_state() {
    MouseDriverView m = mouse_driver_view();
    if (m.hide_count != 0) return "hide counter " + std::to_string(m.hide_count);
    if (m.min_x != 0 || m.max_x != 634 || m.min_y != 0 || m.max_y != 185) {
        return "limits x " + std::to_string(m.min_x) + ".." + std::to_string(m.max_x) + ", y " +
               std::to_string(m.min_y) + ".." + std::to_string(m.max_y);
    }
    if (m.x < 0 || m.x > 634 || m.y < 0 || m.y > 185) return "pointer outside the limits";
    static uint8_t screen[VGA_FRAMEBUFFER_BYTES];
    mouse_driver_screen_without_pointer(screen);
    const Rect shown = current_page().view().shown();
    const int zoom = current_page().view().zoom();
    // Rows 0 to 185 match the pointer's vertical range; the rows below are not compared.
    for (int y = 0; y < 186; ++y) {
        for (int x = 0; x < 320; ++x) {
            // At zoom 4, pixel (9, 5) belongs to column 2, row 1. That cell's grid dot is its top
            // left pixel, (8, 4), where both remainders are 0.
            int column = x / zoom, row = y / zoom;
            uint8_t want = BLANK_COLOUR;
            // Pixels 318 and 319 must be blank at any zoom, as must those past the shown part of
            // the document.
            if (x < 318 && column < shown.width && row < shown.height) {
                bool set = current_page().document().get(shown.x + column, shown.y + row);
                want = set ? INK_COLOUR : (x % zoom == 0 && y % zoom == 0 ? GRID_COLOUR : BLANK_COLOUR);
            }
            if (screen[y * 320 + x] != want) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " holds " +
                       std::to_string(screen[y * 320 + x]) + ", not what the document shows";
            }
        }
    }
    return "";
}

// Call 3 polls the mouse and call 8 sets its vertical range. The check waits for the poll after
// the range call, when the pass has finished drawing.
void observe(const Regs& call) {
    if (call.ax == 3 && watch.armed && watch.failure.empty()) {
        ++watch.checks;
        watch.failure = check_idle_state();
    }
    // The idle pass sets the range 0..185 right after a poll (the pen's or its own); block
    // placement may set the same range, but right after its horizontal one.
    watch.armed = call.ax == 8 && call.cx == 0 && call.dx == 185 && watch.last_call == 3;
    // Updated last, so that the test above still sees the call before this one.
    watch.last_call = call.ax;
}

// An empty variable counts as unset; text that is no number gives 0 through atol.
long env_number(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0' ? std::atol(v) : fallback;
}
}  // namespace

TEST(RandomSession, KeepsThePointerAndEveryCellSound) {
    const long steps = env_number("VELDOR_RANDOM_STEPS", 4000);
    const unsigned seed = static_cast<unsigned>(env_number("VELDOR_RANDOM_SEED", 20261222));
    std::printf("random session: %ld steps, seed %u (VELDOR_RANDOM_STEPS, VELDOR_RANDOM_SEED)\n", steps, seed);
    fresh_machine();
    ScratchDir dir;
    // Rows are padded to whole bytes: 12 pixels take 4 hex digits, so 5 rows need 20. The wide one
    // takes 50 digits a row, 150 for 3 rows.
    write_file_bytes("A.GRO", "%%HP: T(1)A(R)F(.);\r\nGROB 12 5 F00F0F00F00F0F00F00F");
    write_file_bytes("wide.gro", "%%HP: T(1)A(R)F(.);\r\nGROB 200 3 " + std::string(150, 'A'));
    write_file_bytes("JUNK.GRO", "not a grob");
    setenv("VELDOR_LPT1", "/dev/null", 1);

    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be above 0. The standard fixes mt19937's output, so a seed
    // repeats the same script with any library.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::vector<ScriptKey> key_map = {
        plain_key('\r'), plain_key(' '), plain_key('+'), plain_key('='), plain_key('-'), plain_key('_'),
        plain_key('B'), plain_key('b'), plain_key('C'), plain_key('c'), plain_key('E'), plain_key('e'),
        plain_key('F'), plain_key('f'), plain_key('L'), plain_key('l'), plain_key('M'), plain_key('m'),
        plain_key('D'), plain_key(27), plain_key('q'), extended_key(0x12), extended_key(0x21), extended_key(0x26),
        extended_key(0x2E), extended_key(0x30), extended_key(0x32), extended_key(0x48), extended_key(0x4B),
        extended_key(0x4D), extended_key(0x50), extended_key(0x86), extended_key(0x3B), plain_key(0x1A),
        plain_key(0x19)};
    const std::vector<ScriptKey> text_screen_keys = {extended_key(0x3C), extended_key(0x3D), extended_key(0x23)};
    const std::vector<std::string> names = {"A", "a.gro", "wide", "JUNK", "missing", "new", "B.GRO", "", "1", "2", "3"};

    Script script;
    // Grows with the session: 4000 steps give 340000.
    script.budget = steps * 60 + 100000;
    int x = 320, y = 100, buttons = 0;
    for (long i = 0; i < steps; ++i) {
        ScriptStep step;
        // One step in four jumps anywhere on 640 by 200, beyond the limits 634 and 185 too; the
        // others drift by at most 20 across and 10 down.
        if (pick(4) == 0) {
            x = pick(640);
            y = pick(200);
        } else {
            x = std::clamp(x + pick(41) - 20, 0, 639);
            y = std::clamp(y + pick(21) - 10, 0, 199);
        }
        step.mouse_x = x;
        step.mouse_y = y;
        int b = pick(20);
        // Of 20 draws, 13 give no button, 4 give button value 1, and one each gives 2, 3 and 4.
        buttons = b < 13 ? 0 : b < 17 ? 1 : b < 18 ? 2 : b < 19 ? 3 : 4;
        step.buttons = buttons;
        // One draw decides both: 0 to 11 sends an ordinary key, 12 a text screen key, and the
        // remaining 87 in 100 send none.
        int k = pick(100);
        if (k < 12) step.keys.push_back(key_map[static_cast<size_t>(pick(static_cast<int>(key_map.size())))]);
        if (k == 12) step.keys.push_back(text_screen_keys[static_cast<size_t>(pick(3))]);
        step.polls = 1 + pick(3);
        script.steps.push_back(step);
        if (i % 8 == 0) script.lines.push_back(names[static_cast<size_t>(pick(static_cast<int>(names.size())))]);
    }
    // Spare answers behind the random ones, for prompts met late in the session.
    for (int i = 0; i < 40; ++i) script.lines.push_back("1");
    // The random part can end in any state, so the way out is tried six times: two ESC, the button
    // released, Enter, Alt+X.
    for (int i = 0; i < 6; ++i) {
        script.steps.push_back(keys({plain_key(27), plain_key(27)}, 3));
        ScriptStep up = at(100, 100, 0, 3);
        up.keys = {plain_key('\r'), alt_x()};
        script.steps.push_back(up);
    }
    script.steps.push_back(keys({plain_key('y')}));  // quits a changed image

    watch = Watch{};
    mouse_driver_set_observer(observe);
    // Stays -1 if the script runs out, so the exit code check fails as well.
    int code = -1;
    try {
        code = run_program(script);
    } catch (const ScriptExhausted& e) {
        ADD_FAILURE() << "the session did not end: " << e.what() << " after " << script_polls() << " polls";
    }
    // Removed before the results are read, so later driver calls no longer change them.
    mouse_driver_set_observer(nullptr);
    unsetenv("VELDOR_LPT1");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(watch.failure, "") << "after " << watch.checks << " checks";
    // Guards against a pass that checked almost nothing: 4000 steps need more than 1000 checks.
    EXPECT_GT(watch.checks, steps / 4);
    std::printf("random session: %ld idle-pass checks, %ld polls\n", watch.checks, script_polls());
}
