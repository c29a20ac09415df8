// The save again and the questions before work would be left.
#include "shell/save_and_quit.h"

#include <cstdint>
#include <string>
#include <vector>

#include "device/console.h"
#include "device/mouse.h"
#include "pc/dos_files.h"
#include "pc/window_close.h"
#include "shell/grob_dialogs.h"
#include "shell/page_list.h"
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
    if (result == SaveResult::NoFile || result == SaveResult::KeepsOneBit) {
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

namespace {

// Asks the question of its three lines on the text screen, the pointer hidden, and reads
// the answer.
QuitAnswer ask(const std::string& changed_line, const char* save_line, const char* anyway_line) {
    the_mouse.hide();
    text_mode();
    set_text_attribute(QUESTION_ATTRIBUTE);
    console_print("\r\n %s ", changed_line.c_str());
    console_print("\r\n %s ", save_line);
    console_print("\r\n %s ", anyway_line);
    return read_quit_answer();
}

}  // namespace

QuitDecision ask_before_quitting(PageList& pages) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < pages.size(); ++i)
        if (image_changed(pages.at(i))) changed.push_back(i);
    if (changed.empty()) return QuitDecision::Quit;
    const bool one = changed.size() == 1;
    const QuitAnswer answer =
        ask(one ? "The image has changed since it was last saved."
                : std::to_string(changed.size()) + " images have changed since they were last saved.",
            one ? "Press S to save it and quit." : "Press S to save them and quit.", "Quit anyway (Y/N)?");
    bool quit = answer == QuitAnswer::Quit || answer == QuitAnswer::Closed;
    if (answer == QuitAnswer::SaveAndQuit) {
        // Each in turn, its title the window's while it is saved; the first that is not
        // saved stops the quit and is the page shown.
        quit = true;
        for (size_t index : changed) {
            pages.select(index);
            if (!saved_first(pages.current())) {
                quit = false;
                break;
            }
        }
    }
    the_mouse.show();
    if (answer == QuitAnswer::Closed) return QuitDecision::QuitUnanswered;
    if (quit) return QuitDecision::Quit;
    reset_screen(pages.current());
    return QuitDecision::Stay;
}

QuitDecision ask_before_closing(Page& page) {
    if (!image_changed(page)) return QuitDecision::Quit;
    const QuitAnswer answer =
        ask("The image has changed since it was last saved.", "Press S to save it and close.", "Close anyway (Y/N)?");
    const bool close = answer == QuitAnswer::Quit || (answer == QuitAnswer::SaveAndQuit && saved_first(page));
    the_mouse.show();
    if (answer == QuitAnswer::Closed) {
        window_close_request();  // the page stays, and the window's close is taken up as such
        reset_screen(page);
        return QuitDecision::QuitUnanswered;
    }
    if (close) return QuitDecision::Quit;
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
