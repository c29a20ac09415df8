// The scripted host for tests: no window; input comes from a script whose clock is the count
// of mouse polls. It never sleeps, unless the script asks it to once its steps are over.
#pragma once
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

// One key put into the keyboard buffer: its character code, or 0 and a scan code.
struct ScriptKey {
    uint8_t ascii;
    uint8_t scan;
};
ScriptKey plain_key(char ch);
ScriptKey extended_key(uint8_t scan);

struct ScriptStep {
    int mouse_x = -1;  // driver units; -1 leaves the pointer where it is
    int mouse_y = -1;
    int buttons = 0;              // held through the step
    std::vector<ScriptKey> keys;  // put into the buffer when the step begins
    int polls = 1;                // mouse polls the step lasts
    bool close_window = false;    // the host's window is closed when the step begins
    int click = 0;                // buttons pressed and released at once when the step begins
    int signal = 0;               // raised in the process when the step begins
    std::vector<std::string> drop;  // files dropped on the window when the step begins
    bool at_key_wait = false;     // begun only when the program waits for a key (a dialog's
                                  // answer): until then the mouse polls find no more input
    int wheel_down = 0;           // wheel notches turned when the step begins (towards the user)
    int wheel_across = 0;         // and sideways (right)
    int wheel_zoom = 0;           // and with Ctrl held (away from the user: a closer look)
};

// Thrown out of the machine when a test's loop runs past its budget or waits for input
// the script no longer has; the test that caught it has failed.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Script {
    std::vector<ScriptStep> steps;
    std::deque<std::string> lines;  // typed lines, taken whole by line input
    long budget = 2'000'000;        // mouse polls and key tests before the test fails
    unsigned ms_per_poll = 5;       // the host clock: each mouse poll lasts this long
    unsigned ms_per_pump = 0;       // and each poll or key test moves it on this much more
    bool real_clock = false;        // the host's clock is the real one (measurements), and
                                    // each change of the text screen is timed
    bool sleeps_when_idle = false;  // past the last step, each poll sleeps as long as the
                                    // mouse driver and the jobs under way allow; a sleep that
                                    // only input could end ends the run (ScriptExhausted)
};

// Starts a script (the machine is not reset).
void script_start(const Script& script);

// Sets whether a mouse answers the next driver reset.
void script_set_mouse_present(bool present);

// The text screen as it stood each time the program waited for input, 25 rows of 80.
const std::vector<std::string>& script_waiting_screens();

// With real_clock: the milliseconds at which the text screen was seen to change.
const std::vector<uint32_t>& script_text_change_times();

// Counters for tests.
long script_polls();
// The longest sleep taken past the script's last step (with sleeps_when_idle).
int script_longest_sleep_ms();
bool script_window_opened();
const std::string& script_window_title();
// Every title the window was given since the script started, each change once, in order.
const std::vector<std::string>& script_window_titles();
