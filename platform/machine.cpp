// The close of the host window, the abrupt ends, and the reset of the whole virtual PC.
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_drop.h"
#include "platform/utf8_text.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer_port.h"
#include "platform/process.h"
#include "platform/vga.h"
#include "platform/wake.h"

// Handles the ways the virtual PC ends and resets its parts. A window close only sets a flag,
// which the program collects with machine_take_close, whereas a terminating signal or a lost
// display discards printer output and child processes, runs the registered routine and exits. The
// closing flag keeps that abrupt sequence from running twice.
static QuitRoutine abrupt_end_routine = nullptr;
static bool closing = false;

// What every abrupt end does before the program goes.
static void end_abruptly() {
    // Set first, so that a machine_check_stop reached from the routine below returns instead of
    // starting over.
    closing = true;
    printer_ports_discard();
    child_processes_discard();
    if (abrupt_end_routine != nullptr) abrupt_end_routine();
}

static bool close_pending = false;

void machine_host_closed() { close_pending = true; }

bool machine_closing() { return closing; }

bool machine_close_pending() { return close_pending; }

// Reading clears the flag, so several closes before one call count as one.
bool machine_take_close() {
    bool was_pending = close_pending;
    close_pending = false;
    return was_pending;
}

void machine_set_abrupt_end_routine(QuitRoutine routine) { abrupt_end_routine = routine; }

void machine_check_stop() {
    int number = process_stop_signal();
    if (number == 0 || closing) return;
    end_abruptly();
    // SIGTERM, number 15, gives status 143. _Exit skips atexit handlers and static destructors.
    std::_Exit(128 + number);
}

void machine_display_lost() {
    if (!closing) end_abruptly();
    std::fprintf(stderr, "Veldor: the window or the display has gone away; ending.\n");
    std::exit(1);
}

void machine_set_document_name(const char* name) {
    std::string title = "Veldor";
    if (name != nullptr) {
        const char* slash = std::strrchr(name, '/');
        std::string base = slash != nullptr ? slash + 1 : name;
        // A null name, or one ending in a slash, leaves the plain title.
        if (!base.empty()) {
            make_showable(base.data());
            title = valid_utf8(base) + " - Veldor";
        }
    }
    host_set_title(title.c_str());
}

void machine_reset() {
    closing = false;
    close_pending = false;
    host_set_title("Veldor");
    // The routine is forgotten too and has to be registered again after a reset.
    abrupt_end_routine = nullptr;
    vga_reset();
    mouse_driver_reset_state();
    keyboard_reset();
    console_reset();
    printer_ports_discard();
    dos_files_reset();
    file_drop_reset();
    wake_reset();
    child_processes_discard();
}
