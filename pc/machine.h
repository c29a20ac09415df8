// The virtual PC as a whole: its abrupt ends, the window's title and the reset of every part.
#pragma once
#include <cstdint>
#include <functional>

// What the program registers to run at an abrupt end.
using QuitRoutine = std::function<void()>;

// True once the program is ending abruptly (so nothing more is asked of the host).
bool machine_closing();

// The routine run when the program ends without the user's word: a terminating signal or
// a lost display. It runs once, in the program's own flow, never in a signal handler.
void machine_set_abrupt_end_routine(QuitRoutine routine);

// Hosts call this at each pump: once a terminating signal has arrived, the job under way is
// dropped, the abrupt-end routine runs and the program exits with 128 plus the signal's number.
void machine_check_stop();

// The window or the display connection is gone: the job under way is dropped, the
// abrupt-end routine runs, one line goes to standard error and the program exits with 1.
[[noreturn]] void machine_display_lost();

// The file whose image the program shows (its folder is left out), or nullptr for none:
// the window is titled "NAME - Veldor", or "Veldor".
void machine_set_document_name(const char* name);

// What the title shows after the name ("NAME - DETAILS - Veldor", or "DETAILS - Veldor"
// without a name), and whether a "*" before the name marks unsaved changes.
void machine_set_title_details(const char* details, bool changed);

// The machine's clock in milliseconds, the time that wake_due_at deadlines are set in.
unsigned machine_now_ms();

// Puts the whole machine back into its power-on state (tests).
void machine_reset();
