// The wheel's notches, summed until taken.
#include "pc/mouse_wheel.h"

namespace {
int notches_across = 0;
int notches_down = 0;
}  // namespace

void mouse_wheel_host_turned(int across, int down) {
    notches_across += across;
    notches_down += down;
}

void mouse_wheel_take(int& across, int& down) {
    across = notches_across;
    down = notches_down;
    notches_across = notches_down = 0;
}

void mouse_wheel_reset() { notches_across = notches_down = 0; }
