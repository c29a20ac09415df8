// The page keys and the editor's page turner as the tools reach it.
#include "tools/page_turn.h"

#include <utility>

namespace {
PageTurner& turner() {
    static PageTurner routine;
    return routine;
}
}  // namespace

int page_step_of_scan(uint8_t scan) {
    switch (scan) {
    case 0x76: case 0x94: return 1;   // Ctrl+Page Down, Ctrl+Tab
    case 0x84: case 0x0F: return -1;  // Ctrl+Page Up, Shift+Tab (Ctrl+Shift+Tab)
    default: return 0;
    }
}

void tools_set_page_turner(PageTurner routine) { turner() = std::move(routine); }

Page* tools_turn_page(int step) { return turner() ? turner()(step) : nullptr; }
