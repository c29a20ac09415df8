// The canvas drawn afresh from a page's document, after anything that moved or resized the view.
#pragma once

class Page;
class View;

// Shows the document afresh at the view: the canvas, the status bar, the limits, the arrow
// pointer and the readout.
void show_document(Page& page);

// The same on a graphics screen set up anew (after the text screen): the mode set, then all
// that show_document draws.
void show_document_on_new_screen(Page& page);

// Moves the view's origin by columns and rows cells, as far as the document allows, and
// paints the canvas again when it moved. True when it moved.
bool scroll_view(View& view, int columns, int rows);

// The wheel's notches turned since the last look, as a scroll of the view (a few cells a
// notch). True when the view moved.
bool scroll_by_wheel(View& view);

// The scroll a tool's loop is asked for since it last looked, in cells: the wheel's notches
// (a few cells each) and the arrows that went past the view's edge (a cell each).
void take_scroll(int& columns, int& rows);

// While a button is held with the pointer at the canvas's edge: the step of the view
// towards that edge that is due now (one a timer tick), in cells. False when none is due
// or the view cannot move that way.
bool edge_scroll_due(View& view, int& columns, int& rows);

// One page of the view up or down: most of the canvas's height.
int page_rows(const View& view);
