// The editor's pages, start-up, event loop (a key to the key map's command) and shutdown.
#include "shell/editor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/canvas.h"
#include "canvas/look.h"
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
#include "services/kermit_receive.h"
#include "shell/banner.h"
#include "shell/commands.h"
#include "shell/drop_open.h"
#include "shell/grob_dialogs.h"
#include "shell/journal_keeper.h"
#include "shell/live_view_command.h"
#include "shell/key_map.h"
#include "shell/pen.h"
#include "shell/picture_open.h"
#include "shell/recovery.h"
#include "shell/save_and_quit.h"
#include "shell/text_screen.h"
#include "shell/undo.h"
#include "tools/drawing_style.h"
#include "tools/page_turn.h"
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

}  // namespace

Editor::Editor() {
    // A floating block carried to another page goes on over the page shown.
    tools_set_page_turner([this](int step) -> Page* {
        if (pages_.size() < 2) return nullptr;
        pages_.show(pages_.index_after(step));
        return &page();
    });
}

Editor::~Editor() { tools_set_page_turner(nullptr); }

Page& Editor::add_page() { return *pages_.append(); }

void Editor::select_page(size_t index) { pages_.show(index); }

void Editor::end_command_on_pages() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        UndoStep(pages_.at(i)).commit();  // nothing for a page the command left as it was
        keeper_after_command(pages_.at(i));
    }
}

void Editor::open_dropped_file() {
    if (!file_drop_take(dropped_path_, dropped_others_)) return;
    command_under_way_ = true;
    loop_.stroke.reset();
    {
        UndoStep step(page());
        if (drop_confirmed(page(), dropped_path_)) {
            open_as_load(page(), step,
                         [&] { return load_dropped_image(page(), dropped_path_.c_str(), dropped_others_); });
        }
    }
    command_under_way_ = false;
}

void Editor::run_event_loop() {
    loop_ = EventLoopState{};
    while (!loop_.quit_requested) {
        do {
            the_mouse.set_y_range(0, 185);
            the_mouse.poll();
            if (the_mouse.buttons() == 0) {  // a stroke ends when the buttons are let go
                loop_.stroke.reset();
                loop_.pen_down = false;
            }
            scroll_by_wheel(page().view());
            zoom_by_wheel(page());
            update_readout(page().view());
            for (size_t i = 0; i < pages_.size(); ++i) keeper_pass(pages_.at(i));
            live_view_loop_pass(page());
        } while (!key_waiting() && the_mouse.buttons() == 0 && !file_drop_pending());
        if (window_close_take()) {
            loop_.stroke.reset();
            command_under_way_ = true;
            decide_quit(loop_, ask_before_quitting(pages_));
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
    std::optional<UndoStep> step;
    if (!arrow) {
        loop_.stroke.reset();
        step.emplace(page());
    }
    KeyCode key = {code, scan};
    CommandContext context{page(), pages_, loop_, step ? &*step : nullptr};
    if (const KeyCommand* command = command_for_key(key_commands(), key)) command->run(context, key);
    the_mouse.set_key_button(false);  // a tool never leaves Enter's button held
    int left_columns = 0, left_rows = 0;
    the_mouse.take_scroll_request(left_columns, left_rows);
    step.reset();
    if (arrow) keeper_after_command(page());
    else end_command_on_pages();
    command_under_way_ = false;
}

void editor_reset() {
    canvas_look_reset();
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

bool Editor::open_named_images(const std::vector<const char*>& names, int grey_levels) {
    for (size_t i = 0; i < names.size(); ++i) {
        Page* page = i == 0 ? &pages_.at(0) : pages_.append();
        if (page == nullptr) return false;
        int16_t read;
        ImageFacts facts;
        // In grey a picture is quantised to the levels as it is read, with no import screen.
        std::unique_ptr<PictureImport> picture =
            grey_levels != 0 ? nullptr : picture_to_import(names[i], nullptr, read, facts);
        if (picture != nullptr) {
            pictures_.push_back({page, std::move(picture)});
        } else if (open_command_line_image(*page, names[i], grey_levels) != 0) {
            return false;
        }
    }
    return true;
}

int Editor::run(int argc, char** argv) {
    EditorStart start;
    int option_result = run_command_line(argc, argv, start);
    if (option_result != START_EDITOR) return option_result;
    const std::vector<const char*>& image_names = start.image_names;
    if (the_mouse.present() == 0) {
        print_banner();
        std_print("\n Sorry, you need a mouse to use Veldor. \n");
        return 1;
    }
    read_settings();
    load_canvas_look();
    receive_leftovers_remove();  // what receives ended by a kill left in this folder
    bool window_closed = false;
    // Each image restored goes to a page of its own, the first to the page there is.
    std::vector<Page*> restored_pages;
    std::vector<RestoredImage> restored = keeper_offer_journals(
        [&]() -> Page* {
            Page* next = restored_pages.empty() ? &pages_.at(0) : pages_.append();
            if (next != nullptr) restored_pages.push_back(next);
            return next;
        },
        &window_closed);
    const bool restoring = !restored.empty();
    if (window_closed && !restoring) {
        shutdown();
        return 0;
    }
    if (restoring) {
        for (const char* name : image_names)
            std::fprintf(stderr, "Veldor: %s is not opened: the restored %s open instead\n", name,
                         restored.size() == 1 ? "image is" : "images are");
    } else if (!open_named_images(image_names, start.grey_levels)) {
        return 1;
    }
    screen_open();
    pages_.select(0);
    load_look_palette();
    page().view().paint_all();
    draw_status_bar();
    the_mouse.use_pixel_units();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    for (size_t i = 0; i < pages_.size(); ++i) undo_start(pages_.at(i));
    for (size_t i = 0; i < restored.size(); ++i) {
        // A restored image is a change of its page's clear start: the quit question asks about it.
        UndoStep step(*restored_pages[i]);
        std::vector<Image>& frames = restored[i].frames;
        const bool whole = frames.size() > 1 || restored[i].planes > 1;  // frames or grey planes, as they were
        if (whole && restored_pages[i]->document().replace_frames(std::move(frames), restored[i].planes)) {
            restored_pages[i]->view().reset();
        } else if (!frames.empty()) {
            place_in_document(*restored_pages[i], frames[0]);
        }
        step.commit();
    }
    if (restoring) {
        the_mouse.hide();
        page().view().paint_all();
        the_mouse.show();
    }
    for (PictureForPage& picture : pictures_) {
        // Its result is a change of the clear start, as a restored image is.
        pages_.select(pages_.index_of(picture.page));
        UndoStep step(*picture.page);
        import_into_page(*picture.page, *picture.picture);
        step.commit();
    }
    if (!pictures_.empty()) {
        pictures_.clear();
        pages_.select(0);
        reset_screen(page());
    }
    for (size_t i = 0; i < pages_.size(); ++i) keeper_start(pages_.at(i));
    machine_set_abrupt_end_routine([this] {
        // Between commands the stroke so far belongs to the image; inside one the image is
        // the one the command started from.
        if (!command_under_way_) loop_.stroke.reset();
        for (size_t i = 0; i < pages_.size(); ++i) write_recovery_file(pages_.at(i));
    });
    run_event_loop();
    machine_set_abrupt_end_routine(nullptr);
    live_view_reset();
    for (size_t i = 0; i < pages_.size(); ++i) keeper_end(pages_.at(i), loop_.quit_without_answer);
    shutdown();
    return 0;
}

int veldor_main(int argc, char** argv) {
    Editor editor;
    return editor.run(argc, argv);
}
