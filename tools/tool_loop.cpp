// The one tool loop: polls, keys, readout, scrolling and the band; the tool does the rest.
#include "tools/tool_loop.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "device/console.h"
#include "tools/page_turn.h"

ToolContext tool_context(Page& page) { return ToolContext{page, page.document(), page.view()}; }

int take_tool_key(const View& view) {
    if (!key_waiting()) return NO_TOOL_KEY;
    uint8_t code = read_key();
    if (code == KEY_ESC) {
        the_mouse.set_key_button(false);
        return KEY_ESC;
    }
    if (code == KEY_ENTER) {
        the_mouse.set_key_button(!the_mouse.key_button());
        return NO_TOOL_KEY;
    }
    if (code != 0) return code;
    // Past the last whole cell of the canvas the view scrolls a cell instead, as the pen's
    // arrows do; the loop takes the scroll and puts the band back.
    int16_t x = the_mouse.x(), y = the_mouse.y();
    const int zoom = view.zoom();
    const int16_t across = static_cast<int16_t>(2 * zoom);
    const int last_x = view.cells_wide() * zoom - zoom;
    const int last_y = view.cells_high() * zoom - 1 - zoom;
    const uint8_t scan = read_key();
    if (const int step = page_step_of_scan(scan)) return step > 0 ? NEXT_PAGE_KEY : PREVIOUS_PAGE_KEY;
    switch (scan) {
    case 0x48:
        if (y >= zoom) the_mouse.move_to(x, static_cast<int16_t>(y - zoom));
        else the_mouse.request_scroll(0, -1);
        break;
    case 0x50:
        if (y <= last_y) the_mouse.move_to(x, static_cast<int16_t>(y + zoom));
        else the_mouse.request_scroll(0, 1);
        break;
    case 0x4B:
        if (x / 2 >= zoom) the_mouse.move_to(static_cast<int16_t>(x - across), y);
        else the_mouse.request_scroll(-1, 0);
        break;
    case 0x4D:
        if (x / 2 <= last_x) the_mouse.move_to(static_cast<int16_t>(x + across), y);
        else the_mouse.request_scroll(1, 0);
        break;
    default: break;
    }
    return NO_TOOL_KEY;
}

void wait_for_release(const View& view) {
    // A button Enter holds is the loop's own: it goes now, or nothing would let it go.
    the_mouse.set_key_button(false);
    for (;;) {
        the_mouse.poll();
        if (the_mouse.buttons() == 0) return;
        update_readout(view);
        // A closed window makes every key read give Esc, so the close ends the wait too.
        if (!key_waiting()) continue;
        const uint8_t code = read_key();
        if (code == KEY_ESC) return;
        if (code == 0) read_key();  // an extended key goes whole
    }
}

namespace {

// Where the band is on the screen: drawn for the pointer's cell (x, y), or not at all.
class BandOnScreen {
public:
    explicit BandOnScreen(const Tool& tool) : tool_(tool) {}
    bool drawn() const { return drawn_; }
    bool at(int x, int y) const { return drawn_ && x == x_ && y == y_; }
    void draw(int x, int y) {
        tool_.draw_band(x, y);
        drawn_ = true;
        x_ = x;
        y_ = y;
    }
    void take_back() {
        if (drawn_) tool_.draw_band(x_, y_);
        drawn_ = false;
    }
    // Draws it again where it was, after take_back.
    void put_back(bool was_drawn) {
        if (was_drawn) draw(x_, y_);
    }
    // Forgets it: what it was drawn over has been painted afresh.
    void forget() { drawn_ = false; }

private:
    const Tool& tool_;
    bool drawn_ = false;
    int x_ = 0, y_ = 0;
};

// Sets the tool's mouse limits; false when it keeps those it found.
bool set_limits(const Tool& tool) {
    int16_t max_x = 0, max_y = 0;
    if (!tool.pointer_limits(max_x, max_y)) return false;
    the_mouse.set_x_range(0, max_x);
    the_mouse.set_y_range(0, max_y);
    return true;
}

// Scrolls the view when the wheel turned, an arrow went past the view's edge or, while a
// drag is held, the pointer is at the canvas's edge; the band goes before the view moves.
void scroll_if_asked(ToolContext page, bool dragging, BandOnScreen& band) {
    int columns = 0, rows = 0;
    take_scroll(columns, rows);
    if (columns == 0 && rows == 0 && !(dragging && edge_scroll_due(page.view, columns, rows))) return;
    const int to_x = page.view.origin_x() + columns, to_y = page.view.origin_y() + rows;
    if (!page.view.moves_to(to_x, to_y)) return;
    band.take_back();
    page.view.move_to(to_x, to_y);
    page.view.paint_all();
}

void cell_under_pointer(const Tool& tool, int& x, int& y) {
    x = tool.page.view.column_at(the_mouse.x() / 2);
    y = tool.page.view.row_at(the_mouse.y());
    if (tool.style.cell_held_to_image) {
        x = std::clamp(x, 0, tool.page.document.width());
        y = std::clamp(y, 0, tool.page.document.height());
    }
}

bool starts(const ToolStyle& style, int16_t buttons) {
    if (style.gesture == Gesture::Place || style.start_buttons == 0) return buttons != 0;
    return buttons == style.start_buttons;
}

}  // namespace

ToolEnd run_tool(Tool& tool) {
    const ToolStyle& style = tool.style;
    const bool limited = set_limits(tool);
    if (style.pointer != nullptr) the_mouse.set_pointer(*style.pointer, 0, 0);
    BandOnScreen band(tool);
    bool held = false;
    ToolEnd end = ToolEnd::Done;
    for (;;) {
        update_readout(tool.page.view);
        const int key = take_tool_key(tool.page.view);
        if (key == KEY_ESC || (key == CTRL_A && style.takes_whole_image)) {
            band.take_back();
            if (key == KEY_ESC) tool.on_cancel();
            else tool.on_whole_image();
            wait_for_release(tool.page.view);
            end = key == KEY_ESC ? ToolEnd::Cancelled : ToolEnd::Done;
            break;
        }
        if ((key == NEXT_PAGE_KEY || key == PREVIOUS_PAGE_KEY) && style.turns_pages) {
            band.take_back();
            end = key == NEXT_PAGE_KEY ? ToolEnd::NextPage : ToolEnd::PreviousPage;
            break;
        }
        if (key >= 0 && tool.wants_key(static_cast<uint8_t>(key))) {
            const bool shown = band.drawn();
            band.take_back();
            tool.on_key(static_cast<uint8_t>(key));
            set_limits(tool);
            band.put_back(shown);
        }
        the_mouse.poll();
        scroll_if_asked(tool.page, held && style.gesture == Gesture::Drag, band);
        int x, y;
        cell_under_pointer(tool, x, y);
        if (!held && starts(style, the_mouse.buttons())) {
            held = true;
            tool.on_press(x, y);
        }
        if ((held || style.gesture == Gesture::Place) && !band.at(x, y)) {
            band.take_back();
            tool.on_move(x, y);
            band.draw(x, y);
        }
        if (held && the_mouse.buttons() == 0) {
            band.take_back();
            tool.on_release(x, y);
            break;
        }
    }
    if (limited) {
        the_mouse.set_x_range(0, 634);
        the_mouse.set_y_range(0, 199);
    }
    if (style.pointer != nullptr) the_mouse.set_pointer(ArrowPointer, 0, 0);
    return end;
}
