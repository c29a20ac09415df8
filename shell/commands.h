// The key map's table and what its commands share with the editor's own events (a window
// closed, a file dropped).
#pragma once
#include <cstdint>
#include <functional>

#include "shell/key_map.h"
#include "shell/save_and_quit.h"

class Page;
class UndoStep;

// The key map's table, in the order the help lists it.
KeyTable key_commands();

// Takes the quit question's answer into the loop's state.
void decide_quit(EventLoopState& loop, QuitDecision decision);

// F3, Alt+R and a dropped file: runs the command that opens an image on the text screen; an
// image that opens is a load, the step under way (committed then), and counts as kept.
void open_as_load(Page& page, UndoStep& step, const std::function<int16_t()>& command);
