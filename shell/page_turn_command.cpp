// Ctrl+Page Down and Ctrl+Page Up (Ctrl+Tab, Ctrl+Shift+Tab): the next and previous page.
#include "shell/page_commands.h"
#include "shell/page_list.h"
#include "tools/page_turn.h"

void turn_page_command(CommandContext& context, KeyCode key) {
    PageList& pages = context.pages;
    if (pages.size() < 2) return;
    pages.show(pages.index_after(page_step_of_scan(key.scan)));
}
