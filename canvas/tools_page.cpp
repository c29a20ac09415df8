// The page the tools act on, for the tools that are not yet handed it: the editor's current
// page, and the canvas calls that the tools make without naming a page.
#include <cstdio>
#include <cstdlib>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/title.h"
#include "canvas/view.h"

namespace {
Page* tools_page_now = nullptr;

Page& tools_page() {
    if (tools_page_now == nullptr) {
        std::fprintf(stderr, "Veldor: a tool ran with no page to act on\n");
        std::abort();
    }
    return *tools_page_now;
}
}  // namespace

Page* set_tools_page(Page* page) {
    Page* before = tools_page_now;
    tools_page_now = page;
    return before;
}

Document& tools_document() { return tools_page().document(); }
View& tools_view() { return tools_page().view(); }

ToolsZoom::operator int16_t() const { return static_cast<int16_t>(tools_page().view().zoom()); }

int View::cells_across() { return tools_page().view().cells_wide(); }
int View::cells_down() { return tools_page().view().cells_high(); }

void draw_cell(int16_t x, int16_t y, uint8_t colour, int16_t mode) {
    draw_cell(x, y, tools_page().view().zoom(), colour, mode);
}

void update_readout() { update_readout(tools_page().view()); }

void title_note_region(int width, int height) { title_note_region(tools_page(), width, height); }

bool edge_scroll_due(int& columns, int& rows) { return edge_scroll_due(tools_page().view(), columns, rows); }
