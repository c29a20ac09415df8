// The virtual PC as a whole: what hosts call into it, and the quit hook.
#pragma once
#include <cstdint>

// The routine the program registers to end itself when the host window is closed.
using QuitRoutine = void (*)();
void machine_set_quit_routine(QuitRoutine routine);

// The host's window was closed: the registered quit routine runs and does not return.
void machine_host_closed();

// True once the window has been closed (so nothing more is asked of the host).
bool machine_closing();

// The routine run when the program ends without the user's word: a terminating signal or
// a lost display. It runs once, in the program's own flow, never in a signal handler.
void machine_set_abrupt_end_routine(QuitRoutine routine);

// Hosts call this at each pump: once a terminating signal has arrived, the job under way is
// dropped, the abrupt-end routine runs and the program ends by that signal.
void machine_check_stop();

// The window or the display connection is gone: the job under way is dropped, the
// abrupt-end routine runs, one line goes to standard error and the program exits with 1.
[[noreturn]] void machine_display_lost();

// The file whose image the program shows (its folder is left out), or nullptr for none:
// the window is titled "NAME - Veldor", or "Veldor".
void machine_set_document_name(const char* name);

// Puts the whole machine back into its power-on state (tests).
void machine_reset();
