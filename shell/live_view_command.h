// Ctrl+P: the live view on the calculator, on and off, and its pass in the event loop.
#pragma once

class Page;

// Turns the live view on (on the line that VELDOR_SERIAL and VELDOR_BAUD name) or off; the
// title says "live" while it is on. A line that cannot be used is said on the text screen.
void toggle_live_view(Page& page);

// Each pass of the event loop: the page's changes go to the calculator as the live view
// takes them. A transfer that fails ends the live view with one message.
void live_view_loop_pass(Page& page);

// True while the live view is on.
bool live_view_on();

// Ends the live view (the program ends; tests).
void live_view_reset();
