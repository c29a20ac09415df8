// The quit hook and the reset of the whole virtual PC.
#include "platform/machine.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer_port.h"
#include "platform/vga.h"

static QuitRoutine quit_routine = nullptr;
static bool closing = false;

void machine_set_quit_routine(QuitRoutine routine) { quit_routine = routine; }

bool machine_closing() { return closing; }

void machine_host_closed() {
    if (closing) return;
    closing = true;
    printer_ports_discard();
    if (quit_routine != nullptr) quit_routine();
    std::exit(0);
}

void machine_reset() {
    closing = false;
    quit_routine = nullptr;
    vga_reset();
    mouse_driver_reset_state();
    keyboard_reset();
    console_reset();
    printer_ports_discard();
    dos_files_reset();
}
