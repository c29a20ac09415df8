// The scripted host: deterministic input from a list of steps, the clock counting polls.
#include "host/script_host.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "pc/file_drop.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/mouse_wheel.h"
#include "pc/vga.h"
#include "services/wake.h"
#include "pc/window_close.h"

namespace {
// The state of the scripted run: script_start loads a script, host_pump hands out its steps as the
// program polls, tests keys or waits, and the script_ getters read what was recorded on the way. A
// new script leaves clock_polls, pumped_ms, mouse_present and window_title as they were; the rest
// starts afresh.
struct HostState {
    Script script;
    size_t next_step = 0;
    int polls_left = 0;
    bool started = false;
    long spent = 0;
    long polls = 0;
    long clock_polls = 0;  // polls since the process began: the clock never runs back
    long pumped_ms = 0;    // what ms_per_pump added up to; it never runs back either
    std::chrono::steady_clock::time_point clock_start = std::chrono::steady_clock::now();
    std::vector<uint16_t> last_text;
    std::vector<uint32_t> text_change_times;
    bool mouse_present = true;
    bool window_opened = false;
    std::string window_title = "Veldor";
    std::vector<std::string> titles;  // every title set since the script started
    std::vector<std::string> waiting_screens;
    int longest_sleep_ms = 0;
};
HostState& host() {
    static HostState state;
    return state;
}

// Delivers one whole step at once and moves past it; false, with nothing changed, when no steps
// are left.
bool begin_next_step(HostState& h) {
    if (h.next_step >= h.script.steps.size()) return false;
    const ScriptStep& step = h.script.steps[h.next_step++];
    h.started = true;
    h.polls_left = step.polls;
    if (step.mouse_x >= 0 && step.mouse_y >= 0) mouse_driver_host_moved(step.mouse_x, step.mouse_y);
    // Buttons a step presses or releases together change together.
    int held = mouse_driver_view().host_buttons;
    // Only differences from what the driver already holds are sent. With button 1 held and a step
    // asking for 2, released is 1 and pressed is 2, so the release comes first.
    if (int released = held & ~step.buttons) mouse_driver_host_released(released);
    if (int pressed = step.buttons & ~held) mouse_driver_host_pressed(pressed);
    // Buttons the step holds are left out: the release sent here would end a hold that has just
    // begun.
    if (int clicked = step.click & ~step.buttons) {
        mouse_driver_host_pressed(clicked);
        mouse_driver_host_released(clicked);
    }
    for (const ScriptKey& key : step.keys) keyboard_host_key(key.ascii, key.scan);
    if (!step.drop.empty()) file_drop_host_dropped(step.drop);
    if (step.wheel_down != 0 || step.wheel_across != 0) mouse_wheel_host_turned(step.wheel_across, step.wheel_down);
    if (step.wheel_zoom != 0) mouse_wheel_host_zoomed(step.wheel_zoom);
    if (step.close_window) window_close_request();
    if (step.signal != 0) std::raise(step.signal);
    return true;
}

// The earlier of two timeouts where -1 means none.
int earlier(int a, int b) { return a < 0 ? b : b < 0 ? a : a < b ? a : b; }

// A poll after the script's last step (or with only a dialog's answer left), in a script that
// sleeps: nothing more will come, so
// the host sleeps as a real one would, for as long as the driver and the jobs under way
// allow, on the script's clock. A sleep that only input could end never ends.
void sleep_without_input(HostState& h) {
    // On the real clock pumped_ms is not part of the time, so adding to it would pass no time.
    if (!h.script.sleeps_when_idle || h.script.real_clock) return;
    int timeout = earlier(mouse_driver_ms_until_due(HostPump::MousePoll), wake_timeout_ms(host_now_ms()));
    pollfd watched[1];
    // Nothing is due by time and no descriptor is watched, so no later poll could differ; throwing
    // ends a loop that would otherwise run on until its budget is spent.
    if (timeout < 0 && wake_pollfds(watched, 1) == 0) {
        throw ScriptExhausted("the host sleeps for input the script does not have, with nothing due to wake it");
    }
    if (timeout <= 0) return;
    h.longest_sleep_ms = std::max(h.longest_sleep_ms, timeout);
    // The clock is moved on instead of the process waiting, and before the call below, which must
    // be given the time after the sleep.
    h.pumped_ms += timeout;
    wake_drop_passed(host_now_ms());
}

void spend(HostState& h) {
    // A budget of 3 lets three pumps through and throws on the fourth.
    if (++h.spent > h.script.budget) throw ScriptExhausted("script budget of polls and key tests spent");
}
}  // namespace

ScriptKey plain_key(char ch) { return ScriptKey{static_cast<uint8_t>(ch), 0}; }
ScriptKey extended_key(uint8_t scan) { return ScriptKey{0, scan}; }

void script_start(const Script& script) {
    HostState& h = host();
    h.script = script;
    h.next_step = 0;
    h.polls_left = 0;
    h.started = false;
    h.spent = 0;
    h.polls = 0;
    h.clock_start = std::chrono::steady_clock::now();
    h.last_text.clear();
    h.text_change_times.clear();
    h.titles.clear();
    h.window_opened = false;
    h.waiting_screens.clear();
    h.longest_sleep_ms = 0;
}

const std::vector<std::string>& script_waiting_screens() { return host().waiting_screens; }

void script_set_mouse_present(bool present) { host().mouse_present = present; }
long script_polls() { return host().polls; }
int script_longest_sleep_ms() { return host().longest_sleep_ms; }
bool script_window_opened() { return host().window_opened; }
const std::string& script_window_title() { return host().window_title; }

bool host_mouse_available() { return host().mouse_present; }

void host_open_window() { host().window_opened = true; }

unsigned host_now_ms() {
    const HostState& h = host();
    if (h.script.real_clock) {
        auto elapsed = std::chrono::steady_clock::now() - h.clock_start;
        return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    // Ten polls of 5 ms with 30 ms pumped give 80.
    return static_cast<unsigned>(h.clock_polls) * h.script.ms_per_poll + static_cast<unsigned>(h.pumped_ms);
}

void host_set_title(const char* title) {
    host().window_title = title;
    // The list is emptied by script_start but window_title is not, so the first title set
    // afterwards is recorded even if it is the same as before.
    if (host().titles.empty() || host().titles.back() != title) host().titles.push_back(title);
}

const std::vector<std::string>& script_window_titles() { return host().titles; }

void host_pump(HostPump why) {
    machine_check_stop();
    // Once the machine is closing, pumps spend no budget and begin no steps.
    if (machine_closing()) return;
    HostState& h = host();
    spend(h);
    h.pumped_ms += h.script.ms_per_pump;
    if (h.script.real_clock) {
        const VgaState& v = vga();
        // An empty last_text means no look yet, so a script's first pump records a time too.
        if (h.last_text.empty() || std::memcmp(h.last_text.data(), v.text, sizeof v.text) != 0) {
            h.last_text.assign(v.text, v.text + TEXT_COLUMNS * TEXT_ROWS);
            h.text_change_times.push_back(host_now_ms());
        }
    }
    switch (why) {
    case HostPump::MousePoll:
        ++h.polls;
        ++h.clock_polls;
        // The poll that begins a step is also its first: with polls = 2, this poll leaves 1, the
        // next leaves 0, and the third begins the following step.
        if (!h.started || h.polls_left == 0) {
            bool answer_waits = h.next_step < h.script.steps.size() && h.script.steps[h.next_step].at_key_wait;
            if (answer_waits || !begin_next_step(h)) sleep_without_input(h);
        }
        if (h.polls_left > 0) --h.polls_left;
        return;
    case HostPump::KeyTest:
        // Key tests begin only a script's first step, for a program that looks for keys before it
        // polls the mouse; they never use up a step's polls.
        if (!h.started) begin_next_step(h);
        return;
    case HostPump::WaitForInput: {
        std::string screen;
        // The low byte of a cell is its character; the colours in the high byte are dropped.
        for (uint16_t cell : vga().text) screen += static_cast<char>(cell & 0xFF);
        // Kept before the next step is tried, so the screen the program was stuck on can still be
        // read after the throw.
        h.waiting_screens.push_back(screen);
        // A wait begins the next step at once, even if the current one has polls left, and takes
        // one marked at_key_wait too.
        if (!begin_next_step(h)) throw ScriptExhausted("the program waits for input the script does not have");
        return;
    }
    }
}

void host_warp_pointer(int, int) {}


const std::vector<uint32_t>& script_text_change_times() { return host().text_change_times; }

void host_show_screen() {}

bool host_typed_line(char* buffer, int size) {
    HostState& h = host();
    if (h.script.lines.empty()) return false;
    // A line longer than size - 1 characters is cut to fit, and its rest is lost when the line is
    // removed below.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", h.script.lines.front().c_str());
    h.script.lines.pop_front();
    return true;
}
