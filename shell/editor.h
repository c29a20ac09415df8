// The editor: its pages and the current one, the event loop that hands keys to the key map's
// commands, and the start and the end of the program.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "formats/picture_import.h"
#include "shell/page_list.h"
#include "shell/shell.h"

class Editor {
public:
    // One clear page, the current one.
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The program on this editor, from the command line to the farewell: its exit code.
    int run(int argc, char** argv);

    // The current page: the one the keys, the tools and the dialogs act on.
    Page& page() { return pages_.current(); }
    size_t current_index() const { return pages_.current_index(); }
    size_t page_count() const { return pages_.size(); }
    Page& page_at(size_t index) { return pages_.at(index); }
    PageList& pages() { return pages_; }

    // Adds a clear page after the others; the current page stays the current one.
    Page& add_page();
    // Makes the page at the index the current one and shows it.
    void select_page(size_t index);

    // The event loop alone, on the current page, until a quit is asked (run adds the
    // program's start before it and its end after it).
    void run_event_loop();

    // Dispatches one key read from the keyboard (its second code for an extended key).
    void dispatch_key();

    EventLoopState& loop_state() { return loop_; }

private:
    void open_dropped_file();
    // Opens the images named on the command line, each a page: false (the message printed)
    // when one cannot be opened. A picture that is not one bit is decoded now, for the
    // import once the window is up; with grey levels (not 0) each opens grey in them.
    bool open_named_images(const std::vector<const char*>& names, int grey_levels = 0);
    // After a command: a change it made to a page other than the one its step is on (a
    // block carried from one to another) becomes that page's own step, and each journal
    // hears of the command.
    void end_command_on_pages();

    PageList pages_;
    // The pictures named on the command line, decoded, each for the import into its page
    // once the window is up.
    struct PictureForPage {
        Page* page;
        std::unique_ptr<PictureImport> picture;
    };
    std::vector<PictureForPage> pictures_;
    EventLoopState loop_;
    // True while a command or the quit question runs: the screen then shows a tool or a
    // dialog, not only the image.
    bool command_under_way_ = false;
    std::string dropped_path_;
    int dropped_others_ = 0;
};
