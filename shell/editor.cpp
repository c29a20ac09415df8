// The editor's start-up, event loop, key map, the text-screen bracket and shutdown.
#include "shell/editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "cli/command_line.h"
#include "device/console.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/file_drop.h"
#include "pc/machine.h"
#include "pc/window_close.h"
#include "print/print.h"
#include "services/kermit_receive.h"
#include "shell/banner.h"
#include "shell/drop_open.h"
#include "shell/grob_dialogs.h"
#include "shell/help.h"
#include "shell/image_size.h"
#include "shell/journal_keeper.h"
#include "shell/live_view_command.h"
#include "shell/key_map.h"
#include "shell/pen.h"
#include "shell/picture_open.h"
#include "shell/receive_dialog.h"
#include "shell/recovery.h"
#include "shell/save_and_quit.h"
#include "shell/send_dialog.h"
#include "shell/text_and_clipboard.h"
#include "shell/text_screen.h"
#include "shell/undo.h"
#include "tools/blocks.h"
#include "tools/drawing_style.h"
#include "tools/fill.h"
#include "tools/shape_tools.h"
#include "tools/text_tool.h"

namespace {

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

void shutdown() {
    the_mouse.hide();
    text_mode();
    print_farewell();
}

// Takes the quit question's answer into the loop's state.
void decide_quit(EventLoopState& loop, QuitDecision decision) {
    loop.quit_requested = decision != QuitDecision::Stay;
    if (decision == QuitDecision::QuitUnanswered) loop.quit_without_answer = true;
}


constexpr TextScreenCommand RESTORES = TextScreenCommand::RestoresImage;

// F3 and Alt+R: an image that opens is a load, one step.
void open_as_load(Page& page, const std::function<int16_t()>& command) {
    if (run_text_screen_command(page, command, TextScreenCommand::ShowsImageOnSuccess) == 0) {
        undo_end_step(page);
        undo_note_loaded(page);
    }
}

void load_command(CommandContext& c, KeyCode) {
    open_as_load(c.page, [&] { return load_image(c.page); });
}

// Alt+R: a GROB that arrives opens as a load does, one step.
void receive_command(CommandContext& c, KeyCode) {
    open_as_load(c.page, [&] { return receive_objects(c.page); });
}

void step_command(CommandContext& c, KeyCode key) {
    switch (key.scan) {
    case 0x48: step_pointer(c.page.view(), StepDirection::Up); return;
    case 0x50: step_pointer(c.page.view(), StepDirection::Down); return;
    case 0x4B: step_pointer(c.page.view(), StepDirection::Left); return;
    case 0x4D: step_pointer(c.page.view(), StepDirection::Right); return;
    default: return;
    }
}

void restoring(CommandContext& c, int16_t (*command)(Page&)) {
    run_text_screen_command(c.page, [&] { return command(c.page); }, RESTORES);
}

constexpr KeyCode plain(char ch) { return KeyCode{static_cast<uint8_t>(ch), 0}; }
constexpr KeyCode extended(uint8_t scan) { return KeyCode{0, scan}; }

// The key map. The help lists these lines in this order, with the keys' names.
const KeyCommand KEY_COMMANDS[] = {
    {"paint the cell under the pointer", {plain('\r')}, [](CommandContext& c, KeyCode) { c.loop.key_action = 1; }},
    {"clear the cell under the pointer", {plain(' ')}, [](CommandContext& c, KeyCode) { c.loop.key_action = 2; }},
    {"move the pointer one cell", {extended(0x48), extended(0x50), extended(0x4B), extended(0x4D)}, step_command},
    {"scroll up / down by a canvas", {extended(0x49), extended(0x51)},
     [](CommandContext& c, KeyCode key) {
         View& view = c.page.view();
         scroll_view(view, 0, key.scan == 0x49 ? -page_rows(view) : page_rows(view));
     }},
    {"zoom in", {plain('+'), plain('=')}, [](CommandContext& c, KeyCode) { zoom_in(c.page); }},
    {"zoom out", {plain('-'), plain('_')}, [](CommandContext& c, KeyCode) { zoom_out(c.page); }},
    {"erase a block", {plain('E'), plain('e'), extended(0x12)}, [](CommandContext& c, KeyCode) { erase_block(c.page); }},
    {"copy a block", {plain('C'), plain('c'), extended(0x2E)}, [](CommandContext& c, KeyCode) { copy_block(c.page); }},
    {"move a block", {plain('M'), plain('m'), extended(0x32)}, [](CommandContext& c, KeyCode) { move_block(c.page); }},
    {"draw a line", {plain('L'), plain('l'), extended(0x26)}, [](CommandContext& c, KeyCode) { line_tool(c.page); }},
    {"draw a box", {plain('B'), plain('b'), extended(0x30)}, [](CommandContext& c, KeyCode) { box_tool(c.page); }},
    {"draw an ellipse: drag from corner to corner of its box", {plain('O'), plain('o'), extended(0x18)},
     [](CommandContext& c, KeyCode) { ellipse_tool(c.page); }},
    {"flood fill", {plain('F'), plain('f'), extended(0x21)}, [](CommandContext& c, KeyCode) { fill_tool(c.page); }},
    {"boxes and ellipses filled or not", {extended(0x43)}, [](CommandContext& c, KeyCode) { toggle_filled(c.page); }},
    {"the next of 16 patterns the pen, shapes and fill lay", {plain('P'), plain('p')},
     [](CommandContext& c, KeyCode) { next_drawing_pattern(c.page); }},
    {"the pattern before", {extended(0x19)}, [](CommandContext& c, KeyCode) { previous_drawing_pattern(c.page); }},
    {"symmetry: off, mirror left-right, top-bottom, both", {extended(0x42)},
     [](CommandContext& c, KeyCode) { next_drawing_symmetry(c.page); }},
    {"lift the ink joined to a set pixel as a block", {plain('W'), plain('w')},
     [](CommandContext& c, KeyCode) { lift_ink_shape(c.page); }},
    {"grid every 8 pixels, every 16, off", {extended(0x41)},
     [](CommandContext& c, KeyCode) {
         c.page.view().next_grid();
         c.page.view().paint_all();
     }},
    {"the calculator's screen: 131 x 64, 131 x 80, off", {extended(0x44)},
     [](CommandContext& c, KeyCode) {
         c.page.view().next_screen_guide();
         c.page.view().paint_all();
     }},
    {"text (Tab: the next font)", {extended(0x14)}, [](CommandContext& c, KeyCode) { text_command(c.page); }},
    {"a region to the clipboard (Ctrl+A: the whole image)", {plain(0x03)},
     [](CommandContext& c, KeyCode) { copy_to_clipboard(c.page); }},
    {"a GROB from the clipboard", {plain(0x16)}, [](CommandContext& c, KeyCode) { paste_from_clipboard(c.page); }},
    {"undo", {plain(0x1A)}, [](CommandContext& c, KeyCode) { undo(c.page); }},
    {"redo", {plain(0x19)}, [](CommandContext& c, KeyCode) { redo(c.page); }},
    {"save the image again (asks a name the first time)", {plain(0x13)},
     [](CommandContext& c, KeyCode) { save_again(c.page); }},
    {"the live view on the calculator, on and off", {plain(0x10)},
     [](CommandContext& c, KeyCode) { toggle_live_view(c.page); }},
    {"save a region", {extended(0x3C)}, [](CommandContext& c, KeyCode) { restoring(c, save_region); }},
    {"load an image", {extended(0x3D)}, load_command},
    {"print a region", {extended(0x23)},
     [](CommandContext& c, KeyCode) {
         run_text_screen_command(c.page, [&] { print_region(c.page); return int16_t{0}; }, RESTORES);
     }},
    {"send a region to the calculator", {extended(0x1F)},
     [](CommandContext& c, KeyCode) { restoring(c, send_region); }},
    {"receive from the calculator (a GROB opens)", {extended(0x13)}, receive_command},
    {"image size (width x height)", {extended(0x17)},
     [](CommandContext& c, KeyCode) { restoring(c, image_size_command); }},
    {"new image (Ctrl+Z brings the old one back)", {extended(0x86)},
     [](CommandContext& c, KeyCode) { new_image(c.page); }},
    {"this help", {extended(0x3B)},
     [](CommandContext& c, KeyCode) { run_text_screen_command(c.page, show_help, RESTORES); }},
    {"quit (asks first when the image has changed)", {extended(0x2D)},
     [](CommandContext& c, KeyCode) { decide_quit(c.loop, ask_before_quitting(c.page)); }},
};

}  // namespace

const KeyCommand* key_commands(int& count) {
    count = static_cast<int>(sizeof KEY_COMMANDS / sizeof KEY_COMMANDS[0]);
    return KEY_COMMANDS;
}

Editor::Editor() {
    pages_.push_back(std::make_unique<Page>());
}

Editor::~Editor() {
    for (std::unique_ptr<Page>& page : pages_) keeper_forget(*page);
}

Page& Editor::add_page() {
    pages_.push_back(std::make_unique<Page>());
    return *pages_.back();
}

void Editor::select_page(size_t index) {
    if (index >= pages_.size()) return;
    current_ = index;
    machine_set_document_name(page().file().shown.c_str());
    show_document(page());
}

void Editor::open_dropped_file() {
    if (!file_drop_take(dropped_path_, dropped_others_)) return;
    command_under_way_ = true;
    undo_end_step(page());
    undo_begin_step(page());
    if (drop_confirmed(page(), dropped_path_)) {
        open_as_load(page(), [&] { return load_dropped_image(page(), dropped_path_.c_str(), dropped_others_); });
    }
    undo_end_step(page());
    command_under_way_ = false;
}

void Editor::run_event_loop() {
    loop_ = EventLoopState{};
    while (!loop_.quit_requested) {
        do {
            the_mouse.set_y_range(0, 185);
            the_mouse.poll();
            if (the_mouse.buttons() == 0) {  // a stroke ends when the buttons are let go
                undo_end_step(page());
                loop_.pen_down = false;
            }
            scroll_by_wheel(page().view());
            update_readout(page().view());
            keeper_pass(page());
            live_view_loop_pass(page());
        } while (!key_waiting() && the_mouse.buttons() == 0 && !file_drop_pending());
        if (window_close_take()) {
            undo_end_step(page());
            command_under_way_ = true;
            decide_quit(loop_, ask_before_quitting(page()));
            command_under_way_ = false;
        } else if (key_waiting()) {
            dispatch_key();
        } else if (file_drop_pending()) {
            open_dropped_file();
        }
        pen_pass(page(), loop_);
    }
}

void Editor::dispatch_key() {
    command_under_way_ = true;
    uint8_t code = read_key();
    uint8_t scan = code == 0 ? read_key() : 0;
    // The arrow keys only move the pointer: a stroke held across them stays one step.
    bool arrow = code == 0 && (scan == 0x48 || scan == 0x4B || scan == 0x4D || scan == 0x50);
    if (!arrow) {
        undo_end_step(page());
        undo_begin_step(page());
    }
    KeyCode key = {code, scan};
    CommandContext context{page(), loop_};
    if (const KeyCommand* command = command_for_key(key)) command->run(context, key);
    the_mouse.set_key_button(false);  // a tool never leaves Enter's button held
    int left_columns = 0, left_rows = 0;
    the_mouse.take_scroll_request(left_columns, left_rows);
    if (!arrow) undo_end_step(page());
    keeper_after_command(page());
    command_under_way_ = false;
}

void editor_reset() {
    live_view_reset();
    keeper_reset();
    readout_reset();
    title_reset();
    settings_reset();
    screen_reset();
    text_tool_reset();
    drawing_style_reset();
    the_mouse.reset();
}

int Editor::run(int argc, char** argv) {
    const char* image_name = nullptr;
    int option_result = run_command_line(argc, argv, &image_name);
    if (option_result != START_EDITOR) return option_result;
    if (the_mouse.present() == 0) {
        print_banner();
        std_print("\n Sorry, you need a mouse to use Veldor. \n");
        return 1;
    }
    read_settings();
    receive_leftovers_remove();  // what receives ended by a kill left in this folder
    Image restored;
    bool window_closed = false;
    bool restoring = keeper_offer_journals(page(), &restored, &window_closed);
    if (window_closed && !restoring) {
        shutdown();
        return 0;
    }
    if (restoring && image_name != nullptr) {
        std::fprintf(stderr, "Veldor: %s is not opened: the restored image is open instead\n", image_name);
    }
    // A picture named on the command line is decoded now and imported once the window is up.
    std::unique_ptr<PictureImport> picture;
    if (!restoring && image_name != nullptr) {
        int16_t read;
        ImageFacts facts;
        picture = picture_to_import(image_name, nullptr, read, facts);
        if (picture == nullptr && open_command_line_image(page(), image_name) != 0) return 1;
    }
    screen_open();
    page().view().paint_all();
    draw_status_bar();
    the_mouse.use_pixel_units();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    undo_start(page());
    if (restoring) {
        // The restored image is a change of the clear start: the quit question asks about it.
        undo_begin_step(page());
        place_in_document(page(), restored);
        undo_end_step(page());
        the_mouse.hide();
        page().view().paint_all();
        the_mouse.show();
    }
    if (picture != nullptr) {
        // Its result is a change of the clear start, as a restored image is.
        undo_begin_step(page());
        import_into_page(page(), *picture);
        undo_end_step(page());
        reset_screen(page());
    }
    keeper_start(page());
    machine_set_abrupt_end_routine([this] { write_recovery_file(page(), !command_under_way_); });
    run_event_loop();
    machine_set_abrupt_end_routine(nullptr);
    live_view_reset();
    keeper_end(page(), loop_.quit_without_answer);
    shutdown();
    return 0;
}

int veldor_main(int argc, char** argv) {
    Editor editor;
    return editor.run(argc, argv);
}
