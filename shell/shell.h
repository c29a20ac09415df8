// The editor shell: start-up, settings, the event loop and its key map, shutdown.
#pragma once
#include <cstdint>

#include "shell/screen_rebuild.h"
#include "settings/settings.h"

// The state the event loop keeps between its passes.
struct EventLoopState {
    bool quit_requested = false;
    bool pen_down = false;
    int last_cell_x = -1;  // the image pixel the pen last acted on
    int last_cell_y = -1;
    int16_t key_action = 0;  // 0 none, 1 paint (Enter), 2 clear (Space)
};

// The program: returns its exit code.
int veldor_main(int argc, char** argv);

// What the text-screen bracket does with the screen when its command returns.
enum class TextScreenCommand {
    RestoresImage,         // the screen is rebuilt showing the document
    ShowsImageOnSuccess,   // a result of 0 means the command has shown the document itself
};

// Runs a command that uses the text screen and shows the document again after it.
// Returns the command's result.
int16_t run_text_screen_command(int16_t (*command)(), TextScreenCommand kind);

// Dispatches one key read from the keyboard (its second code for an extended key).
void dispatch_key(EventLoopState& state);

// Puts the editor's own state back as at start-up: canvas, readout, settings, screen,
// mouse (tests; beside machine_reset, which powers the virtual PC on afresh).
void editor_reset();
