// The wheel's notches, summed until taken.
#include "pc/mouse_wheel.h"

namespace {
// Signed sums: opposite turns between two takes cancel, so 3 then -1 leaves 2.
int notches_across = 0;
int notches_down = 0;
int notches_in = 0;
}  // namespace

void mouse_wheel_host_turned(int across, int down) {
    notches_across += across;
    notches_down += down;
}

void mouse_wheel_take(int& across, int& down) {
    across = notches_across;
    down = notches_down;
    // Zeroed so the next take counts only newer notches; notches_in stays pending for
    // mouse_wheel_take_zoom.
    notches_across = notches_down = 0;
}

void mouse_wheel_host_zoomed(int in) { notches_in += in; }

void mouse_wheel_take_zoom(int& in) {
    in = notches_in;
    notches_in = 0;
}

void mouse_wheel_reset() { notches_across = notches_down = notches_in = 0; }
