// The close of the host's window, from the host's report until the program takes it.
#include "pc/window_close.h"

static bool close_pending = false;

void window_close_request() { close_pending = true; }

bool window_close_pending() { return close_pending; }

bool window_close_take() {
    bool was_pending = close_pending;
    close_pending = false;
    return was_pending;
}

void window_close_reset() { close_pending = false; }
