// The CLIPBOARD selection owned on X11 by a window of the host's own, so that one copy is
// offered both as text and as a PNG picture (SDL's clipboard offers text only).
#pragma once
#include <string>

// Takes the CLIPBOARD selection and offers the text (UTF8_STRING, STRING, TEXT, text/plain)
// and the picture (image/png) until another program takes it. False where there is no X11
// display or the selection could not be had.
bool x11_selection_offer(const std::string& text, const std::string& png);

// Answers the requests of other programs that came; the host calls it as it takes its
// events (its connection's descriptor wakes a sleeping host).
void x11_selection_serve();

// While this program owns the selection: what it offers (another program's request would
// wait for an answer the program cannot give while it asks). nullptr otherwise.
const std::string* x11_selection_own_text();
const std::string* x11_selection_own_png();
