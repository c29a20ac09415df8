// The close of the host's window, from the host's report until the program takes it.
#pragma once

// The host's window was closed: from now until the program takes the close, every key
// test finds a key and every key read gives Esc, so whatever is under way is cancelled.
void window_close_request();

// True while a close of the window waits for the program to take it.
bool window_close_pending();

// Takes a pending close; true when there was one.
bool window_close_take();

// Forgets a close that was not taken (tests).
void window_close_reset();
