// Ctrl+W: the current page closes, after the question when its image has changed.
#include "shell/page_commands.h"
#include "shell/page_list.h"
#include "shell/save_and_quit.h"
#include "shell/text_screen.h"

void close_page_command(CommandContext& context, KeyCode) {
    if (ask_before_closing(context.page) != QuitDecision::Quit) return;
    PageList& pages = context.pages;
    pages.close(pages.current_index());
    reset_screen(pages.current());  // the question may have left the text screen up
}
