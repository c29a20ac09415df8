// The host of the command-line modes: no window, no pointer, no keyboard; a clock, and stop
// requests (a signal) seen whenever the machine looks for events.
#include <chrono>

#include "pc/host.h"
#include "pc/machine.h"

bool host_mouse_available() { return false; }

void host_open_window() {}

void host_set_title(const char*) {}

void host_pump(HostPump) { machine_check_stop(); }

unsigned host_now_ms() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void host_warp_pointer(int, int) {}

bool host_typed_line(char*, int) { return false; }

void host_show_screen() {}
