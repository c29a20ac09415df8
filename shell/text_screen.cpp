// The text-screen bracket and the screen rebuild.
#include "shell/text_screen.h"

#include "canvas/redraw.h"

// Rebuilds the graphics screen once a command has run, unless a ShowsImageOnSuccess command
// returns something other than -1.
void reset_screen(Page& page) { show_document_on_new_screen(page); }

int16_t run_text_screen_command(Page& page, const std::function<int16_t()>& command, TextScreenCommand kind) {
    int16_t result = command();
    if (kind == TextScreenCommand::RestoresImage || result == -1) reset_screen(page);
    return result;
}
