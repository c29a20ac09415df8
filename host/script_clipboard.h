// The scripted host's clipboard, for tests: a string the test sets and reads.
#pragma once
#include <string>

// Puts text on the script's clipboard, as another program would (an empty text: none).
void script_set_clipboard(const std::string& text);

// Offers bytes of a type beside the text, as a picture program would ("image/png").
void script_add_clipboard_type(const std::string& type, const std::string& bytes);

// Makes the script's host one without a clipboard (until the next script_set_clipboard).
void script_set_clipboard_unavailable();

// What the program last put on the clipboard (or the test did), and how often the program
// wrote and read it since the test set it.
const std::string& script_clipboard();
int script_clipboard_writes();
int script_clipboard_reads();
