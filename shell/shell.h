// The editor shell: start-up, settings, the event loop and its key map, shutdown.
#pragma once
#include <cstdint>

#include "settings/settings.h"

class Page;

// The state the event loop keeps between its passes.
struct EventLoopState {
    bool quit_requested = false;
    bool quit_without_answer = false;  // the window was closed again during the quit question
    bool pen_down = false;
    int last_cell_x = -1;  // the image pixel the pen last acted on
    int last_cell_y = -1;
    int16_t key_action = 0;  // 0 none, 1 paint (Enter), 2 clear (Space)
};

// What a command of the key map is handed: the page it acts on and the event loop's state.
struct CommandContext {
    Page& page;
    EventLoopState& loop;
};

// The program on an editor of its own: returns its exit code.
int veldor_main(int argc, char** argv);

// Puts the editor's modules back as at start-up: readout, settings, screen, mouse, the
// journal's writer (tests; beside machine_reset, which powers the virtual PC on afresh).
void editor_reset();
