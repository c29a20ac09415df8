// The editor shell: start-up, settings, the event loop and its key map, shutdown.
#pragma once
#include <cstdint>
#include <optional>

#include "settings/settings.h"
#include "shell/undo.h"

class Page;
class PageList;

// What Enter and Space ask of the pen at its next pass.
enum class PenKey { None, Paint, Clear };

// The state the event loop keeps between its passes.
struct EventLoopState {
    bool quit_requested = false;
    bool quit_without_answer = false;  // the window was closed again during the quit question
    bool pen_down = false;
    int last_cell_x = -1;  // the image pixel the pen last acted on
    int last_cell_y = -1;
    PenKey key_action = PenKey::None;
    std::optional<UndoStep> stroke;  // the pen stroke under way: one step until the buttons go
};

// What a command of the key map is handed: the page it acts on, the editor's pages (for the
// commands that open, close or turn them), the event loop's state and the step the
// command's changes make (none for the arrows, which keep a stroke going).
struct CommandContext {
    Page& page;
    PageList& pages;
    EventLoopState& loop;
    UndoStep* step;
};

// The program on an editor of its own: returns its exit code.
int veldor_main(int argc, char** argv);

// Puts the editor's modules back as at start-up: readout, settings, screen, mouse, the
// journal's writer (tests; beside machine_reset, which powers the virtual PC on afresh).
void editor_reset();
