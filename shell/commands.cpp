// The key map's table: every key of the canvas, the command it runs and the line the help
// shows for it. The editor dispatches a key to its row; the commands are handed the page.
#include "shell/commands.h"

#include <functional>

#include "canvas/look.h"
#include "canvas/redraw.h"
#include "print/print.h"
#include "shell/frame_commands.h"
#include "shell/play_command.h"
#include "shell/grey_command.h"
#include "shell/grob_dialogs.h"
#include "shell/help.h"
#include "shell/image_size.h"
#include "shell/live_view_command.h"
#include "shell/page_commands.h"
#include "shell/pen.h"
#include "shell/receive_dialog.h"
#include "shell/save_and_quit.h"
#include "shell/send_dialog.h"
#include "shell/text_and_clipboard.h"
#include "shell/text_screen.h"
#include "shell/trace_command.h"
#include "shell/undo.h"
#include "tools/blocks.h"
#include "tools/drawing_style.h"
#include "tools/fill.h"
#include "tools/shape_tools.h"

namespace {

// Binds keys to commands: each row of the table holds its help text, its keys and a function that
// takes the CommandContext and the key pressed. Simple rows act on the context's page directly,
// while those that put up a text screen go through run_text_screen_command, which is told how the
// image comes back. Loading and receiving share open_as_load, so that both become one undo step.
// Quitting only sets flags in the event loop's state, leaving the loop itself to end.
constexpr TextScreenCommand RESTORES = TextScreenCommand::RestoresImage;

void load_command(CommandContext& c, KeyCode) {
    // The row needs a step in the context, since c.step is dereferenced here; open_as_load commits
    // it only if load_image returns 0.
    open_as_load(c.page, *c.step, [&] { return load_image(c.page); });
}

// Alt+R: a GROB that arrives opens as a load does, one step.
void receive_command(CommandContext& c, KeyCode) {
    open_as_load(c.page, *c.step, [&] { return receive_objects(c.page); });
}

// One function serves the four arrow rows' keys and tells them apart by scan code. A key added to
// that row without a case here would be dispatched and do nothing.
void step_command(CommandContext& c, KeyCode key) {
    switch (key.scan) {
    case 0x48: step_pointer(c.page.view(), StepDirection::Up); return;
    case 0x50: step_pointer(c.page.view(), StepDirection::Down); return;
    case 0x4B: step_pointer(c.page.view(), StepDirection::Left); return;
    case 0x4D: step_pointer(c.page.view(), StepDirection::Right); return;
    default: return;
    }
}

// Adapts a command that takes only the page and returns an int16_t to a row of the table. The
// command's result goes no further: unlike open_as_load, nothing here commits an undo step or
// looks at whether it succeeded.
void restoring(CommandContext& c, int16_t (*command)(Page&)) {
    run_text_screen_command(c.page, [&] { return command(c.page); }, RESTORES);
}

// A key is a character code with scan 0, or a scan code with character 0. The two halves keep
// equal numbers apart: plain(0x13) saves the image again, while extended(0x13) receives from the
// calculator. Control keys are plain too, as the ASCII control characters: Ctrl+Z is 0x1A. The pen
// level rows rely on the character as well, '5' - '0' giving level 5.
constexpr KeyCode plain(char ch) { return KeyCode{static_cast<uint8_t>(ch), 0}; }
constexpr KeyCode extended(uint8_t scan) { return KeyCode{0, scan}; }

// The key map. The help lists these lines in this order, with the keys' names.
const KeyCommand KEY_COMMANDS[] = {
    {"paint the cell under the pointer", {plain('\r')}, [](CommandContext& c, KeyCode) { c.loop.key_action = PenKey::Paint; }},
    {"clear the cell under the pointer", {plain(' ')}, [](CommandContext& c, KeyCode) { c.loop.key_action = PenKey::Clear; }},
    {"move the pointer one cell", {extended(0x48), extended(0x50), extended(0x4B), extended(0x4D)}, step_command},
    {"scroll up / down by a canvas", {extended(0x49), extended(0x51)},
     [](CommandContext& c, KeyCode key) {
         View& view = c.page.view();
         // Both keys of the row arrive here, and 0x49 is the one that scrolls up, by a negative
         // count of rows. The distance is asked of the view at each press, so it follows the
         // view's present state.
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
         // Changing the grid setting and drawing it are separate calls; the repaint follows so
         // that the new grid is drawn over the whole view.
         c.page.view().paint_all();
     }},
    {"the calculator's colours on the canvas, on and off", {extended(0x25)},
     [](CommandContext& c, KeyCode) {
         // The look is read before it is changed, and anything other than Calculator switches to
         // Calculator. It is asked for without a page, so it is not a setting of c.page; only that
         // page is shown again here.
         bool calculator = canvas_look() == CanvasLook::Calculator;
         choose_canvas_look(calculator ? CanvasLook::Editor : CanvasLook::Calculator);
         show_document(c.page);
     }},
    {"the calculator's screen: 131 x 64, 131 x 80, off", {extended(0x44)},
     [](CommandContext& c, KeyCode) {
         c.page.view().next_screen_guide();
         // As with the grid, the new guide is set first and the view painted after it, so that the
         // old outline goes and the next one appears.
         c.page.view().paint_all();
     }},
    {"a picture to trace faintly under the cells; again: none", {plain(0x12)},
     [](CommandContext& c, KeyCode) { trace_command(c.page); }},
    {"text (Tab: the next font)", {extended(0x14)}, [](CommandContext& c, KeyCode) { text_command(c.page); }},
    {"a region to the clipboard (Ctrl+A: the whole image)", {plain(0x03)},
     [](CommandContext& c, KeyCode) { copy_to_clipboard(c.page); }},
    {"a GROB from the clipboard", {plain(0x16)}, [](CommandContext& c, KeyCode) { paste_from_clipboard(c.page); }},
    {"the next frame / the frame before", {extended(0x74), extended(0x73)},
     [](CommandContext& c, KeyCode key) { key.scan == 0x74 ? next_frame(c.page) : previous_frame(c.page); }},
    {"a new clear frame after this one", {extended(0x52)}, [](CommandContext& c, KeyCode) { insert_clear_frame(c.page); }},
    {"a copy of this frame after it", {plain(0x04)}, [](CommandContext& c, KeyCode) { duplicate_frame(c.page); }},
    {"this frame goes (not the only one)", {extended(0x93)}, [](CommandContext& c, KeyCode) { delete_frame(c.page); }},
    {"play the frames, 8 a second, until a key", {extended(0x3F)},
     [](CommandContext& c, KeyCode) { play_frames(c.page); }},
    {"onion skin: the frame before shown, on and off", {extended(0x40)},
     [](CommandContext& c, KeyCode) {
         c.page.view().toggle_onion_skin();
         // The whole view is painted because the frame before may have ink in any cell, not just
         // where this frame has some.
         c.page.view().paint_all();
     }},
    {"grey levels 2 (one bit), 4 or 8, for every frame", {extended(0x22)},
     [](CommandContext& c, KeyCode) { restoring(c, grey_levels_command); }},
    {"a grey page's pen level: 0 white, 1, 2, 3 (black of 4)", {plain('0'), plain('1'), plain('2'), plain('3')},
     [](CommandContext& c, KeyCode key) { choose_pen_level(c.page, key.code - '0'); }},
    {"the pen level 4 .. 7 of 8 levels (7 black)", {plain('4'), plain('5'), plain('6'), plain('7')},
     [](CommandContext& c, KeyCode key) { choose_pen_level(c.page, key.code - '0'); }},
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
         // The runner wants an int16_t from its command, so the lambda returns 0 once print_region
         // is done, whatever came of the printing. That is why this row does not use restoring.
         run_text_screen_command(c.page, [&] { print_region(c.page); return int16_t{0}; }, RESTORES);
     }},
    {"send a region to the calculator", {extended(0x1F)},
     [](CommandContext& c, KeyCode) { restoring(c, send_region); }},
    {"receive from the calculator (a GROB opens)", {extended(0x13)}, receive_command},
    {"image size (width x height)", {extended(0x17)},
     [](CommandContext& c, KeyCode) { restoring(c, image_size_command); }},
    {"new image (Ctrl+Z brings the old one back)", {extended(0x86)},
     [](CommandContext& c, KeyCode) { new_image(c.page); }},
    {"the next page, going round (a floating block goes too)", {extended(0x76), extended(0x94)},
     turn_page_command},
    {"the page before (Ctrl+Shift+Tab too), going round", {extended(0x84), extended(0x0F)}, turn_page_command},
    {"a clear new page after this one (asks its size)", {plain(0x0E)}, new_page_command},
    {"open an image in a new page, after this one", {plain(0x0F)}, open_page_command},
    {"close the page (asks first when its image has changed)", {plain(0x17)}, close_page_command},
    {"this help", {extended(0x3B)},
     [](CommandContext& c, KeyCode) {
         // The help gets its rows from key_commands() when the key is pressed, so it lists the
         // same table that is dispatched from, and a new row shows up there with no further
         // change.
         run_text_screen_command(c.page, [] { return show_help(key_commands()); }, RESTORES);
     }},
    {"quit (asks first when an image has changed)", {extended(0x2D)},
     [](CommandContext& c, KeyCode) { decide_quit(c.loop, ask_before_quitting(c.pages)); }},
};

}  // namespace

// Gives code outside this file its way to the table, which has internal linkage.
KeyTable key_commands() { return KeyTable(KEY_COMMANDS); }

void decide_quit(EventLoopState& loop, QuitDecision decision) {
    // Assigned either way, so an answer of Stay also takes back a request already standing.
    loop.quit_requested = decision != QuitDecision::Stay;
    // Set in addition to quit_requested, and never cleared here: a later decision leaves it as it
    // is.
    if (decision == QuitDecision::QuitUnanswered) loop.quit_without_answer = true;
}

// Runs a command that replaces the page's image and makes it one undo step. The command must
// return 0 only when an image has been opened; with any other result the step stays uncommitted
// and the page is not noted as loaded.
void open_as_load(Page& page, UndoStep& step, const std::function<int16_t()>& command) {
    // ShowsImageOnSuccess, unlike RESTORES, leaves it to a successful command to show the image,
    // since there is a new one to show.
    if (run_text_screen_command(page, command, TextScreenCommand::ShowsImageOnSuccess) == 0) {
        // The commit comes before undo_note_loaded, so the load is already in the undo history
        // when the page is noted as loaded.
        step.commit();
        undo_note_loaded(page);
    }
}
