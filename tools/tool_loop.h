// The one loop every tool runs in, and what a tool is: the part that differs.
//
// How a tool is written. A tool is a class derived from Tool. Its ToolStyle says how it is
// held: a drag (a press anchors it, its band follows the pointer while a button is held, the
// release ends it) or a placement (its band follows the pointer from the start, a click ends
// it); its pointer shape; whether any button or only some start it; whether the pointer's
// cell is held to the image; whether Ctrl+A takes the whole image. It overrides only what it
// does: on_press, on_move and on_release get the image cell under the pointer; draw_band
// draws its band by XOR for a place of the pointer (the loop draws it and takes it back,
// once for each change); on_key gets the keys it wants (the loop takes its band off first
// and puts it back after); pointer_limits keeps the pointer where it must stay. Everything
// else is the loop's: the polls, the readout, the view scrolled by the wheel, by the arrows
// and at the canvas's edge while a button is held, the arrows and Enter standing for the
// pointer and the left button, Esc, and the wait for the buttons to be let go after it.
// A tool reaches its page (the document and the view) only through the ToolContext it is given.
// A shape dragged from point to point is less still: see tools/shape_tool.h.
#pragma once
#include <cstdint>

#include "canvas/page.h"
#include "canvas/view.h"
#include "device/mouse.h"
#include "image/document.h"

// What a tool works on: the page it is handed, its document and the view that shows it.
struct ToolContext {
    Page& page;
    Document& document;
    View& view;
};

// The context of a tool on the page: the one place the tools get their page's parts from.
ToolContext tool_context(Page& page);

// How a tool is held.
enum class Gesture {
    Drag,   // a press anchors it, the band follows while a button is held, the release ends it
    Place,  // the band follows the pointer from the start, a click (press, release) ends it
};

struct ToolStyle {
    Gesture gesture = Gesture::Drag;
    const PointerShape* pointer = nullptr;  // the shape while the tool runs; none: unchanged
    int16_t start_buttons = 0;              // the buttons that start a drag: 0 any, else just these
    bool cell_held_to_image = false;        // the pointer's cell held to at most one past the
                                            // document's right and bottom edges
    bool takes_whole_image = false;         // Ctrl+A ends it with the whole document
    bool turns_pages = false;               // the page keys end it to go on on another page
};

class Tool {
public:
    Tool(ToolContext page, ToolStyle style) : page(page), style(style) {}
    virtual ~Tool() = default;

    // The mouse limits while the tool runs, x 0..max_x and y 0..max_y in driver units, asked
    // at the start and after each key the tool takes; false keeps the limits as they are.
    virtual bool pointer_limits(int16_t& max_x, int16_t& max_y) const {
        (void)max_x, (void)max_y;
        return false;
    }

    // A drag began, or a placement's button went down, over the image cell (x, y).
    virtual void on_press(int x, int y) { (void)x, (void)y; }
    // The band's place became the cell (x, y): while held in a drag, always in a placement.
    virtual void on_move(int x, int y) { (void)x, (void)y; }
    // The buttons were let go over the cell (x, y): the tool's work is done.
    virtual void on_release(int x, int y) { (void)x, (void)y; }
    // Esc ended the tool (the band is already gone).
    virtual void on_cancel() {}
    // Ctrl+A ended the tool with the whole document (only with takes_whole_image).
    virtual void on_whole_image() {}
    // Whether the tool takes this key (a character code, not Esc); it is then given to
    // on_key with the band taken off, and the band is drawn again after.
    virtual bool wants_key(uint8_t code) const {
        (void)code;
        return false;
    }
    virtual void on_key(uint8_t code) { (void)code; }

    // Draws the band for the pointer's cell (x, y) by XOR, so that drawing it again at the
    // same place takes it back; with the pointer hidden while it draws.
    virtual void draw_band(int x, int y) const { (void)x, (void)y; }

    ToolContext page;
    const ToolStyle style;
};

// NextPage and PreviousPage: a page key ended a tool that turns pages, its band taken back;
// the tool's work goes on on that page.
enum class ToolEnd { Done, Cancelled, NextPage, PreviousPage };

// Runs the tool until its release (or its click), Esc or, when it takes them, Ctrl+A or a
// page key. Its pointer shape and limits last while it runs: on return the limits it set
// are x 0..634, y 0..199 and a shape it set is the arrow.
ToolEnd run_tool(Tool& tool);

// Ctrl+A, which picks the whole document in a region pick.
constexpr uint8_t CTRL_A = 0x01;

// Takes a key waiting in a tool's loop: an arrow moves the pointer one cell (within the
// mouse limits; past the view's last cell it asks the view to scroll a cell), Enter stands
// for the left button (the first Enter presses it, the next lets it go), the page keys are
// returned as NEXT_PAGE_KEY and PREVIOUS_PAGE_KEY, other extended keys are dropped. Returns
// KEY_ESC for Esc (which also lets go a button Enter holds), the character code of any other
// key, or NO_TOOL_KEY when no key waited or the key was taken.
constexpr int NO_TOOL_KEY = -1;
constexpr int NEXT_PAGE_KEY = -2;
constexpr int PREVIOUS_PAGE_KEY = -3;
int take_tool_key(const View& view);

// After Esc (or Ctrl+A): lets go a button Enter holds and waits until every button is let
// go, so the press that was under way paints nothing once the tool has returned. Other keys
// pressed meanwhile are dropped; Esc, or the window's close, ends the wait at once.
void wait_for_release(const View& view);
