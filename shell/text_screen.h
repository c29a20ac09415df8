// Commands that use the text screen, and the graphics screen rebuilt showing the page after them.
#pragma once
#include <cstdint>
#include <functional>

class Page;

// Rebuilds the graphics screen from nothing showing the page: mode, grid, status bar,
// limits, pointer.
void reset_screen(Page& page);

// What the text-screen bracket does with the screen when its command returns.
enum class TextScreenCommand {
    RestoresImage,         // the screen is rebuilt showing the page
    ShowsImageOnSuccess,   // a result of 0 means the command has shown the page itself
};

// Runs a command that uses the text screen and shows the page again after it. Returns the
// command's result.
int16_t run_text_screen_command(Page& page, const std::function<int16_t()>& command, TextScreenCommand kind);
