// The DOS console: teletype output on the text screen, line input, standard output.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes text at the cursor with the current attribute: CR to column 0, LF one line
// down in the same column, BS one column back, wrap at column 80, scroll at the bottom.
void console_write(const char* text, size_t length);

void console_set_attribute(uint8_t attribute);

// Writes to the process's standard output, and to the text screen while it shows.
// Standard output never stops the program: once it cannot take a write within a moment,
// that text and all later standard output are dropped.
void console_std_out(const char* text, size_t length);

// Reads one echoed, editable line from the keyboard (or the host's typed line):
// at most size - 1 bytes, zero-terminated, without its line end. Text beyond ASCII is
// taken as UTF-8, each character whole or not at all, echoed as one "?" and taken back
// whole by Backspace. Returns the length in bytes, or -1 with an empty buffer when the
// line was left with Esc.
int console_read_line(char* buffer, int size);

void console_reset();
