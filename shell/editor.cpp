// Start-up, the event loop with its key map, the text-screen bracket and shutdown.
#include <cstdlib>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "canvas/view.h"
#include "device/console.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "grobfile/grob_dialogs.h"
#include "platform/machine.h"
#include "print/print.h"
#include "grobfile/send_dialog.h"
#include "shell/command_line.h"
#include "shell/image_size.h"
#include "shell/pen.h"
#include "shell/recovery.h"
#include "shell/send_command.h"
#include "shell/shell.h"
#include "shell/text_and_clipboard.h"
#include "shell/undo.h"
#include "tools/blocks.h"
#include "tools/fill.h"
#include "tools/line_box.h"
#include "tools/text_tool.h"

namespace {

constexpr const char* PROGRAM_NAME = "VELDOR";
constexpr const char* VERSION = "v" VELDOR_VERSION;
constexpr const char* BANNER_NOTICE = "HP 48 GROB image editor ";
constexpr const char* FAREWELL_NOTICE = " Veldor draws HP 48 graphics objects, cell by cell.";
constexpr const char* DEFAULT_FEEDBACK_ADDRESS = "veldor-feedback@example.org";

// The address the farewell asks for reports at; VELDOR_FEEDBACK_ADDRESS may name another.
const char* feedback_address() {
    const char* address = std::getenv("VELDOR_FEEDBACK_ADDRESS");
    return address != nullptr && address[0] != '\0' ? address : DEFAULT_FEEDBACK_ADDRESS;
}

void print_farewell() {
    std_print(" Thank you for using Veldor. \n");
    std_print("%s\n", FAREWELL_NOTICE);
    std_print("\n Note: \n\n");
    std_print("   This is a BETA version of Veldor. \n");
    std_print("   If you find any bugs, or have any suggestions for \n");
    std_print("   improvements, please send them to me by e-mail: \n");
    std_print("\n   %s \n", feedback_address());
    std_print("\n   See you in the next version! \n");
}

constexpr uint8_t QUESTION_ATTRIBUTE = 7;  // light grey on black, as the console starts

// True while a command or the quit question runs: the screen then shows a tool or a dialog,
// not only the image.
bool command_under_way = false;

// At an abrupt end (a signal, a lost display): a changed image goes to a recovery file.
void end_without_word() { write_recovery_file(!command_under_way); }

void shutdown() {
    the_mouse.hide();
    text_mode();
    print_farewell();
}

enum class QuitAnswer { Quit, SaveAndQuit, Stay };

// Reads the answer to the quit question: Y or y quits, as does closing the window while the
// question is up; S or s saves first; any other key stays. An extended key is read whole.
QuitAnswer read_quit_answer() {
    uint8_t code = read_key();
    if (machine_take_close()) return QuitAnswer::Quit;
    if (code == 0) {
        read_key();
        return QuitAnswer::Stay;
    }
    if (code == 'Y' || code == 'y') return QuitAnswer::Quit;
    if (code == 'S' || code == 's') return QuitAnswer::SaveAndQuit;
    return QuitAnswer::Stay;
}

// Ctrl+S: the whole document to its file with no question, or to a name asked for when it
// has none yet. A failed save shows its message and the canvas comes back as it was.
void save_again() {
    SaveResult result = save_document_again();
    if (result == SaveResult::Failed) run_text_screen_command(show_save_failure, TextScreenCommand::RestoresImage);
    if (result == SaveResult::NoFile) run_text_screen_command(save_document_as, TextScreenCommand::RestoresImage);
}

// The quit question's S, on the text screen: true once the document is saved.
bool saved_before_quitting() {
    SaveResult result = save_document_again();
    if (result == SaveResult::Saved) return true;
    if (result == SaveResult::Failed) {
        show_save_failure();
        return false;
    }
    return save_document_as() == 0;
}

// Whether the program may end: at once for an image kept as it is; for a changed one only
// when the user says so, else the canvas comes back as it was.
bool quit_confirmed() {
    if (!image_changed()) return true;
    the_mouse.hide();
    text_mode();
    set_text_attribute(QUESTION_ATTRIBUTE);
    console_print("\r\n The image has changed since it was last saved. ");
    console_print("\r\n Press S to save it and quit. ");
    console_print("\r\n Quit anyway (Y/N)? ");
    QuitAnswer answer = read_quit_answer();
    bool quit = answer == QuitAnswer::Quit || (answer == QuitAnswer::SaveAndQuit && saved_before_quitting());
    the_mouse.show();
    if (quit) return true;
    reset_screen();
    return false;
}

int16_t print_command() {
    print_region();
    return 0;
}

void dispatch_plain(EventLoopState& state, uint8_t code) {
    switch (code) {
    case 0x03: copy_to_clipboard(); return;  // Ctrl+C
    case 0x0D: state.key_action = 1; return;
    case 0x13: save_again(); return;  // Ctrl+S
    case 0x16: paste_from_clipboard(); return;  // Ctrl+V
    case 0x19: redo(); return;  // Ctrl+Y
    case 0x1A: undo(); return;  // Ctrl+Z
    case 0x20: state.key_action = 2; return;
    case '+': case '=': zoom_in(); return;
    case '-': case '_': zoom_out(); return;
    case 'B': case 'b': box_tool(); return;
    case 'C': case 'c': copy_block(); return;
    case 'E': case 'e': erase_block(); return;
    case 'F': case 'f': fill_tool(); return;
    case 'L': case 'l': line_tool(); return;
    case 'M': case 'm': move_block(); return;
    default: return;
    }
}

void dispatch_extended(EventLoopState& state, uint8_t scan) {
    constexpr TextScreenCommand RESTORES = TextScreenCommand::RestoresImage;
    switch (scan) {
    case 0x12: erase_block(); return;                                  // Alt+E
    case 0x14: text_command(); return;                                 // Alt+T
    case 0x1F: run_text_screen_command(send_region, RESTORES); return;    // Alt+S
    case 0x21: fill_tool(); return;                                    // Alt+F
    case 0x23: run_text_screen_command(print_command, RESTORES); return;  // Alt+H
    case 0x26: line_tool(); return;                                    // Alt+L
    case 0x2D: state.quit_requested = quit_confirmed(); return;        // Alt+X
    case 0x2E: copy_block(); return;                                   // Alt+C
    case 0x30: box_tool(); return;                                     // Alt+B
    case 0x32: move_block(); return;                                   // Alt+M
    case 0x3C: run_text_screen_command(save_region, RESTORES); return;    // F2
    case 0x3D:                                                            // F3
        if (run_text_screen_command(load_image, TextScreenCommand::ShowsImageOnSuccess) == 0) {
            undo_end_step();
            undo_note_loaded();
        }
        return;
    case 0x48: step_pointer(StepDirection::Up); return;
    case 0x4B: step_pointer(StepDirection::Left); return;
    case 0x4D: step_pointer(StepDirection::Right); return;
    case 0x50: step_pointer(StepDirection::Down); return;
    case 0x49: scroll_view(0, -page_rows()); return;                   // Page Up
    case 0x51: scroll_view(0, page_rows()); return;                    // Page Down
    case 0x17: run_text_screen_command(image_size_command, RESTORES); return;  // Alt+I
    case 0x86: new_image(); return;                                    // F12
    default: return;
    }
}

void run_event_loop(EventLoopState& state) {
    while (!state.quit_requested) {
        do {
            the_mouse.set_y_range(0, 185);
            the_mouse.poll();
            if (the_mouse.buttons() == 0) {  // a stroke ends when the buttons are let go
                undo_end_step();
                state.pen_down = false;
            }
            scroll_by_wheel();
            update_readout();
        } while (!key_waiting() && the_mouse.buttons() == 0);
        if (machine_take_close()) {
            undo_end_step();
            command_under_way = true;
            state.quit_requested = quit_confirmed();
            command_under_way = false;
        } else if (key_waiting()) {
            dispatch_key(state);
        }
        pen_pass(state);
    }
}

}  // namespace

void print_banner() { std_print("\n %s %s - %s", PROGRAM_NAME, VERSION, BANNER_NOTICE); }

void dispatch_key(EventLoopState& state) {
    command_under_way = true;
    uint8_t code = read_key();
    uint8_t scan = code == 0 ? read_key() : 0;
    // The arrow keys only move the pointer: a stroke held across them stays one step.
    bool arrow = code == 0 && (scan == 0x48 || scan == 0x4B || scan == 0x4D || scan == 0x50);
    if (!arrow) {
        undo_end_step();
        undo_begin_step();
    }
    if (code != 0) {
        dispatch_plain(state, code);
    } else {
        dispatch_extended(state, scan);
    }
    if (!arrow) undo_end_step();
    command_under_way = false;
}

void reset_screen() {
    the_mouse.hide();
    screen_open();
    the_view.keep_inside();
    the_view.paint_all();
    draw_status_bar();
    readout_refresh = 1;
    title_refresh();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
}

int16_t run_text_screen_command(int16_t (*command)(), TextScreenCommand kind) {
    int16_t result = command();
    if (kind == TextScreenCommand::RestoresImage || result == -1) reset_screen();
    return result;
}

void editor_reset() {
    command_under_way = false;
    forget_document_file();
    canvas_reset();
    readout_reset();
    title_reset();
    settings_reset();
    screen_reset();
    undo_reset();
    text_tool_reset();
    the_mouse.reset();
}

int veldor_main(int argc, char** argv) {
    if (int code = send_command_line(argc, argv); code >= 0) return code;
    const char* image_name = nullptr;
    int option_result = run_command_line(argc, argv, &image_name);
    if (option_result != START_EDITOR) return option_result;
    EventLoopState state;
    if (the_mouse.present() == 0) {
        print_banner();
        std_print("\n Sorry, you need a mouse to use Veldor. \n");
        return 1;
    }
    read_settings();
    if (the_document.image().empty()) canvas_reset();  // the clear image the editor starts with
    if (image_name != nullptr && open_command_line_image(image_name) != 0) return 1;
    screen_open();
    the_view.paint_all();
    draw_status_bar();
    the_mouse.use_pixel_units();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    undo_start();
    machine_set_abrupt_end_routine(end_without_word);
    run_event_loop(state);
    machine_set_abrupt_end_routine(nullptr);
    shutdown();
    return 0;
}
