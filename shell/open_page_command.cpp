// Ctrl+O: F3's dialog, into a new page after the current one.
#include <memory>

#include "shell/grob_dialogs.h"
#include "shell/page_commands.h"
#include "shell/page_list.h"
#include "shell/text_screen.h"

void open_page_command(CommandContext& context, KeyCode) {
    PageList& pages = context.pages;
    if (pages.full()) {
        run_text_screen_command(context.page, show_no_more_pages, TextScreenCommand::RestoresImage);
        return;
    }
    auto page = std::make_unique<Page>();
    if (load_image(*page) != 0) {
        reset_screen(context.page);  // nothing opened: the page shown before comes back
        return;
    }
    pages.select(pages.index_of(pages.adopt_after_current(std::move(page))));
    reset_screen(pages.current());
}
