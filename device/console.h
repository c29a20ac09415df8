// The text console and the keyboard, as the editor uses them.
#pragma once
#include <climits>
#include <cstdint>

constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 27;

// True when a keystroke waits to be read; never waits.
bool key_waiting();

// Waits for one keystroke: its character code, or 0 and then the scan code on the next call.
uint8_t read_key();

// True when Esc is among the keys waiting, which a running job looks at now and then: the
// keys before it are dropped (an extended key whole), those after it are left waiting. (A
// closed window makes every key read an Esc.)
bool esc_pressed();

// Waits for one key after a message: keys already waiting are dropped first, and what is
// left of the key afterwards (the second code of an extended key) too.
void wait_for_a_key();

// The end of a message on the text screen: " Press any key to return." on a line of its own,
// then a key, taken as wait_for_a_key takes it.
void press_any_key_to_return();

// The most of a failure's cause shown on its line (a job's reason may be longer).
constexpr int FAILURE_CAUSE_COLUMNS = 76;

// A failure on the text screen, in the current attribute, each part on a line of its own:
// the headline ("ERROR - File NOT sent!"), the cause when there is one (at most
// cause_columns characters of it), then " Press any key to return." and a key.
void show_failure_and_wait(const char* headline, const char* cause, int cause_columns = INT_MAX);

// The same with a long cause broken at its spaces into lines of at most cause_columns.
void show_failure_wrapped_and_wait(const char* headline, const char* cause, int cause_columns);

// The 80 x 25 colour text mode, cleared, cursor at the top-left corner.
void text_mode();

void set_text_attribute(uint8_t attribute);

// Formatted output at the cursor, in the current attribute.
void console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formatted output to the standard output.
void std_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads one echoed line into buffer (at most size - 1 characters), without its line end.
// 1 when the user left it with Esc (the buffer is then empty), else 0.
int16_t read_text_line(char* buffer, int size);

// Reads one echoed line and converts its leading decimal integer as "%d" does; the whole
// line is consumed. Returns false when the line holds no number, and then sets *left
// (when given) when the line was left with Esc.
bool read_number_line(int16_t* number, bool* left = nullptr);
