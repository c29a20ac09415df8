// The serial line of a command-line transfer, from its options and the environment.
#include "cli/serial_options.h"

#include <cstdlib>

// Tries each given option on its own first, so that a refusal there returns the usage error's 2.
// Then it fills the gaps from the environment and sets both together; a refusal there is reported
// without the usage and returns 1.
int serial_line_of_options(UsageOf which, const char* device, const char* speed, SerialLine& line) {
    char reason[SEND_REASON_SIZE];
    if (device != nullptr && !set_serial_line(line, device, nullptr, reason)) return bad_arguments(which, reason);
    if (speed != nullptr && !set_serial_line(line, nullptr, speed, reason)) return bad_arguments(which, reason);
    if (device == nullptr) device = std::getenv("VELDOR_SERIAL");
    if (speed == nullptr) speed = std::getenv("VELDOR_BAUD");
    if (!set_serial_line(line, device, speed, reason)) {
        report(reason);
        return 1;
    }
    return 0;
}
