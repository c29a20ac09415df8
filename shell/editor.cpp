// Start-up, the event loop with its key map, the text-screen bracket and shutdown.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "canvas/view.h"
#include "cli/command_line.h"
#include "device/console.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/dos_files.h"
#include "pc/file_drop.h"
#include "pc/machine.h"
#include "pc/window_close.h"
#include "print/print.h"
#include "shell/grob_dialogs.h"
#include "shell/help.h"
#include "shell/image_size.h"
#include "shell/key_map.h"
#include "shell/journal_keeper.h"
#include "shell/pen.h"
#include "shell/receive_dialog.h"
#include "shell/recovery.h"
#include "shell/send_dialog.h"
#include "shell/shell.h"
#include "shell/text_and_clipboard.h"
#include "shell/undo.h"
#include "tools/blocks.h"
#include "tools/fill.h"
#include "tools/shape_tools.h"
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

// Set when the program quits because the window was closed again while the quit question
// was up: the user has not said to drop the changes, so the journal stays.
bool quit_without_answer = false;

// Reads the answer to the quit question: Y or y quits, as does closing the window while the
// question is up; S or s saves first; any other key stays. An extended key is read whole.
QuitAnswer read_quit_answer() {
    uint8_t code = read_key();
    if (window_close_take()) {
        quit_without_answer = true;
        return QuitAnswer::Quit;
    }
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
    if (result == SaveResult::Unconfirmed) {
        run_text_screen_command(save_document_confirmed, TextScreenCommand::RestoresImage);
    }
}

// The S of the quit question and of the drop's, on the text screen: true once the document is saved.
bool saved_first() {
    SaveResult result = save_document_again();
    if (result == SaveResult::Saved) return true;
    if (result == SaveResult::Failed) {
        show_save_failure();
        return false;
    }
    if (result == SaveResult::Unconfirmed) return save_document_confirmed() == 0;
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
    bool quit = answer == QuitAnswer::Quit || (answer == QuitAnswer::SaveAndQuit && saved_first());
    the_mouse.show();
    if (quit) return true;
    reset_screen();
    return false;
}

// A file dropped on the window opens as F3 would: a changed image asks first (S saves it,
// Y opens without saving, any other key keeps it). A close of the window during the
// question keeps the image and is then taken as a close.
std::string dropped_path;
int dropped_others = 0;

int16_t load_drop() { return load_dropped_image(dropped_path.c_str(), dropped_others); }

bool open_confirmed() {
    if (!image_changed()) return true;
    the_mouse.hide();
    text_mode();
    std::string shown = dropped_path;
    make_showable(shown.data());
    set_text_attribute(QUESTION_ATTRIBUTE);
    console_print("\r\n %s", shown.c_str());
    console_print("\r\n\r\n The image has changed since it was last saved. ");
    console_print("\r\n Press S to save it first. ");
    console_print("\r\n Open the dropped file anyway (Y/N)? ");
    uint8_t code = read_key();
    bool closed = window_close_take();
    if (code == 0) read_key();
    bool open = !closed && ((code == 'Y' || code == 'y') || ((code == 'S' || code == 's') && saved_first()));
    the_mouse.show();
    if (closed) window_close_request();
    if (!open) reset_screen();
    return open;
}

void open_dropped_file() {
    if (!file_drop_take(dropped_path, dropped_others)) return;
    command_under_way = true;
    undo_end_step();
    undo_begin_step();
    if (open_confirmed() && run_text_screen_command(load_drop, TextScreenCommand::ShowsImageOnSuccess) == 0) {
        undo_end_step();
        undo_note_loaded();
    }
    undo_end_step();
    command_under_way = false;
}

int16_t print_command() {
    print_region();
    return 0;
}

constexpr TextScreenCommand RESTORES = TextScreenCommand::RestoresImage;

void load_command(EventLoopState&, KeyCode) {
    if (run_text_screen_command(load_image, TextScreenCommand::ShowsImageOnSuccess) == 0) {
        undo_end_step();
        undo_note_loaded();
    }
}

// Alt+R: a GROB that arrives opens as a load does, one step.
void receive_command(EventLoopState&, KeyCode) {
    if (run_text_screen_command(receive_objects, TextScreenCommand::ShowsImageOnSuccess) == 0) {
        undo_end_step();
        undo_note_loaded();
    }
}

void step_command(EventLoopState&, KeyCode key) {
    switch (key.scan) {
    case 0x48: step_pointer(StepDirection::Up); return;
    case 0x50: step_pointer(StepDirection::Down); return;
    case 0x4B: step_pointer(StepDirection::Left); return;
    case 0x4D: step_pointer(StepDirection::Right); return;
    default: return;
    }
}

constexpr KeyCode plain(char ch) { return KeyCode{static_cast<uint8_t>(ch), 0}; }
constexpr KeyCode extended(uint8_t scan) { return KeyCode{0, scan}; }

// The key map. The help lists these lines in this order, with the keys' names.
const KeyCommand KEY_COMMANDS[] = {
    {"paint the cell under the pointer", {plain('\r')}, [](EventLoopState& s, KeyCode) { s.key_action = 1; }},
    {"clear the cell under the pointer", {plain(' ')}, [](EventLoopState& s, KeyCode) { s.key_action = 2; }},
    {"move the pointer one cell", {extended(0x48), extended(0x50), extended(0x4B), extended(0x4D)}, step_command},
    {"scroll up / down by a canvas", {extended(0x49), extended(0x51)},
     [](EventLoopState&, KeyCode key) { scroll_view(0, key.scan == 0x49 ? -page_rows() : page_rows()); }},
    {"zoom in", {plain('+'), plain('=')}, [](EventLoopState&, KeyCode) { zoom_in(); }},
    {"zoom out", {plain('-'), plain('_')}, [](EventLoopState&, KeyCode) { zoom_out(); }},
    {"erase a block", {plain('E'), plain('e'), extended(0x12)}, [](EventLoopState&, KeyCode) { erase_block(); }},
    {"copy a block", {plain('C'), plain('c'), extended(0x2E)}, [](EventLoopState&, KeyCode) { copy_block(); }},
    {"move a block", {plain('M'), plain('m'), extended(0x32)}, [](EventLoopState&, KeyCode) { move_block(); }},
    {"draw a line", {plain('L'), plain('l'), extended(0x26)}, [](EventLoopState&, KeyCode) { line_tool(); }},
    {"draw a box", {plain('B'), plain('b'), extended(0x30)}, [](EventLoopState&, KeyCode) { box_tool(); }},
    {"flood fill", {plain('F'), plain('f'), extended(0x21)}, [](EventLoopState&, KeyCode) { fill_tool(); }},
    {"text (Tab: the next font)", {extended(0x14)},
     [](EventLoopState&, KeyCode) { text_command(); }},
    {"a region to the clipboard (Ctrl+A: the whole image)", {plain(0x03)}, [](EventLoopState&, KeyCode) { copy_to_clipboard(); }},
    {"a GROB from the clipboard", {plain(0x16)},
     [](EventLoopState&, KeyCode) { paste_from_clipboard(); }},
    {"undo", {plain(0x1A)}, [](EventLoopState&, KeyCode) { undo(); }},
    {"redo", {plain(0x19)}, [](EventLoopState&, KeyCode) { redo(); }},
    {"save the image again (asks a name the first time)", {plain(0x13)}, [](EventLoopState&, KeyCode) { save_again(); }},
    {"save a region", {extended(0x3C)},
     [](EventLoopState&, KeyCode) { run_text_screen_command(save_region, RESTORES); }},
    {"load an image", {extended(0x3D)}, load_command},
    {"print a region", {extended(0x23)},
     [](EventLoopState&, KeyCode) { run_text_screen_command(print_command, RESTORES); }},
    {"send a region to the calculator", {extended(0x1F)},
     [](EventLoopState&, KeyCode) { run_text_screen_command(send_region, RESTORES); }},
    {"receive from the calculator (a GROB opens)", {extended(0x13)}, receive_command},
    {"image size (width x height)", {extended(0x17)},
     [](EventLoopState&, KeyCode) { run_text_screen_command(image_size_command, RESTORES); }},
    {"new image (Ctrl+Z brings the old one back)", {extended(0x86)}, [](EventLoopState&, KeyCode) { new_image(); }},
    {"this help", {extended(0x3B)}, [](EventLoopState&, KeyCode) { run_text_screen_command(show_help, RESTORES); }},
    {"quit (asks first when the image has changed)", {extended(0x2D)},
     [](EventLoopState& s, KeyCode) { s.quit_requested = quit_confirmed(); }},
};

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
            keeper_pass();
        } while (!key_waiting() && the_mouse.buttons() == 0 && !file_drop_pending());
        if (window_close_take()) {
            undo_end_step();
            command_under_way = true;
            state.quit_requested = quit_confirmed();
            command_under_way = false;
        } else if (key_waiting()) {
            dispatch_key(state);
        } else if (file_drop_pending()) {
            open_dropped_file();
        }
        pen_pass(state);
    }
}

}  // namespace

const KeyCommand* key_commands(int& count) {
    count = static_cast<int>(sizeof KEY_COMMANDS / sizeof KEY_COMMANDS[0]);
    return KEY_COMMANDS;
}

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
    KeyCode key = {code, scan};
    if (const KeyCommand* command = command_for_key(key)) command->run(state, key);
    the_mouse.set_key_button(false);  // a tool never leaves Enter's button held
    int left_columns = 0, left_rows = 0;
    the_mouse.take_scroll_request(left_columns, left_rows);
    if (!arrow) undo_end_step();
    keeper_after_command();
    command_under_way = false;
}

void reset_screen() { show_document_on_new_screen(); }

int16_t run_text_screen_command(int16_t (*command)(), TextScreenCommand kind) {
    int16_t result = command();
    if (kind == TextScreenCommand::RestoresImage || result == -1) reset_screen();
    return result;
}

void editor_reset() {
    command_under_way = false;
    forget_document_file();
    quit_without_answer = false;
    keeper_reset();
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
    Image restored;
    bool window_closed = false;
    bool restoring = keeper_offer_journals(&restored, &window_closed);
    if (window_closed && !restoring) {
        shutdown();
        return 0;
    }
    if (restoring && image_name != nullptr) {
        std::fprintf(stderr, "Veldor: %s is not opened: the restored image is open instead\n", image_name);
    } else if (image_name != nullptr && open_command_line_image(image_name) != 0) {
        return 1;
    }
    screen_open();
    the_view.paint_all();
    draw_status_bar();
    the_mouse.use_pixel_units();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    undo_start();
    if (restoring) {
        // The restored image is a change of the clear start: the quit question asks about it.
        undo_begin_step();
        place_in_document(restored);
        undo_end_step();
        the_mouse.hide();
        the_view.paint_all();
        the_mouse.show();
    }
    keeper_start();
    machine_set_abrupt_end_routine(end_without_word);
    run_event_loop(state);
    machine_set_abrupt_end_routine(nullptr);
    keeper_end(quit_without_answer);
    shutdown();
    return 0;
}
