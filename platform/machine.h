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

// Puts the whole machine back into its power-on state (tests).
void machine_reset();
