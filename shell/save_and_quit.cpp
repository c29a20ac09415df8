// The save again and the questions before work would be left.
#include "shell/save_and_quit.h"

#include <cstdint>

#include "device/console.h"
#include "device/mouse.h"
#include "pc/dos_files.h"
#include "pc/window_close.h"
#include "shell/grob_dialogs.h"
#include "shell/text_screen.h"
#include "shell/undo.h"

namespace {

constexpr uint8_t QUESTION_ATTRIBUTE = 7;  // light grey on black, as the console starts

// Reads the answer to the quit question: Y or y quits, as does closing the window while the
// question is up; S or s saves first; any other key stays. An extended key is read whole.
enum class QuitAnswer { Quit, SaveAndQuit, Stay, Closed };

QuitAnswer read_quit_answer() {
    uint8_t code = read_key();
    if (window_close_take()) return QuitAnswer::Closed;
    if (code == 0) {
        read_key();
        return QuitAnswer::Stay;
    }
    if (code == 'Y' || code == 'y') return QuitAnswer::Quit;
    if (code == 'S' || code == 's') return QuitAnswer::SaveAndQuit;
    return QuitAnswer::Stay;
}

}  // namespace

void save_again(Page& page) {
    SaveResult result = save_document_again(page);
    if (result == SaveResult::Failed) {
        run_text_screen_command(page, [&] { return show_save_failure(page); }, TextScreenCommand::RestoresImage);
    }
    if (result == SaveResult::NoFile) {
        run_text_screen_command(page, [&] { return save_document_as(page); }, TextScreenCommand::RestoresImage);
    }
    if (result == SaveResult::Unconfirmed) {
        run_text_screen_command(page, [&] { return save_document_confirmed(page); }, TextScreenCommand::RestoresImage);
    }
}

bool saved_first(Page& page) {
    SaveResult result = save_document_again(page);
    if (result == SaveResult::Saved) return true;
    if (result == SaveResult::Failed) {
        show_save_failure(page);
        return false;
    }
    if (result == SaveResult::Unconfirmed) return save_document_confirmed(page) == 0;
    return save_document_as(page) == 0;
}

QuitDecision ask_before_quitting(Page& page) {
    if (!image_changed(page)) return QuitDecision::Quit;
    the_mouse.hide();
    text_mode();
    set_text_attribute(QUESTION_ATTRIBUTE);
    console_print("\r\n The image has changed since it was last saved. ");
    console_print("\r\n Press S to save it and quit. ");
    console_print("\r\n Quit anyway (Y/N)? ");
    QuitAnswer answer = read_quit_answer();
    bool quit = answer == QuitAnswer::Quit || answer == QuitAnswer::Closed ||
                (answer == QuitAnswer::SaveAndQuit && saved_first(page));
    the_mouse.show();
    if (answer == QuitAnswer::Closed) return QuitDecision::QuitUnanswered;
    if (quit) return QuitDecision::Quit;
    reset_screen(page);
    return QuitDecision::Stay;
}

bool drop_confirmed(Page& page, const std::string& dropped_path) {
    if (!image_changed(page)) return true;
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
    bool open = !closed && ((code == 'Y' || code == 'y') || ((code == 'S' || code == 's') && saved_first(page)));
    the_mouse.show();
    if (closed) window_close_request();
    if (!open) reset_screen(page);
    return open;
}
