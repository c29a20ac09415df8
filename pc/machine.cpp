// The abrupt ends, the window's title, and the reset of the whole virtual PC.
#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/child_process.h"
#include "services/kermit_receive.h"
#include "pc/console.h"
#include "pc/dos_files.h"
#include "pc/file_drop.h"
#include "services/utf8_text.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/mouse_wheel.h"
#include "pc/printer_port.h"
#include "services/process.h"
#include "pc/vga.h"
#include "services/wake.h"
#include "pc/window_close.h"

static QuitRoutine abrupt_end_routine;
static bool closing = false;

// What every abrupt end does before the program goes.
static void end_abruptly() {
    closing = true;
    printer_ports_discard();
    child_processes_discard();
    receive_jobs_discard();  // after Kermit has gone, so nothing writes into the folders any more
    if (abrupt_end_routine) abrupt_end_routine();
}

bool machine_closing() { return closing; }

void machine_set_abrupt_end_routine(QuitRoutine routine) { abrupt_end_routine = routine; }

void machine_check_stop() {
    int number = process_stop_signal();
    if (number == 0 || closing) return;
    end_abruptly();
    std::_Exit(128 + number);
}

void machine_display_lost() {
    if (!closing) end_abruptly();
    std::fprintf(stderr, "Veldor: the window or the display has gone away; ending.\n");
    std::exit(1);
}

unsigned machine_now_ms() { return host_now_ms(); }

namespace {
// What the window's title is made of: the file's name (empty for none), the details the
// program adds after it, and whether the image has unsaved changes.
std::string title_name;
std::string title_details;
bool title_changed = false;

void show_title() {
    std::string title;
    if (!title_name.empty()) title = title_name + " - ";
    if (!title_details.empty()) title += title_details + " - ";
    if (title_changed && !title.empty()) title = "*" + title;
    title += "Veldor";
    host_set_title(title.c_str());
}
}  // namespace

void machine_set_document_name(const char* name) {
    title_name.clear();
    if (name != nullptr) {
        const char* slash = std::strrchr(name, '/');
        title_name = slash != nullptr ? slash + 1 : name;
        make_showable(title_name.data());
        title_name = valid_utf8(title_name);
    }
    show_title();
}

void machine_set_title_details(const char* details, bool changed) {
    if (title_details == details && title_changed == changed) return;
    title_details = details;
    title_changed = changed;
    show_title();
}

void machine_reset() {
    closing = false;
    window_close_reset();
    title_name.clear();
    title_details.clear();
    title_changed = false;
    host_set_title("Veldor");
    mouse_wheel_reset();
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
