// Made-up button events for a difference that lasts.
#include "host/button_sync.h"

// Compares the two button masks at each look and returns a fix once the same difference has lasted
// BUTTON_SYNC_MS; any change in it restarts the wait.
ButtonFix button_sync_look(ButtonSync& sync, unsigned now_ms, int told, int held, bool pointer_over_window) {
    const int release = told & ~held & 7;
    const int press = pointer_over_window ? held & ~told & 7 : 0;
    const int differing = release | press;
    if (differing != sync.differing) {
        sync.differing = differing;
        sync.since_ms = now_ms;
        return {};
    }
    // Unsigned subtraction keeps the elapsed time right when the clock wraps past zero.
    if (differing == 0 || now_ms - sync.since_ms < BUTTON_SYNC_MS) return {};
    sync.differing = 0;
    return {release, press};
}
