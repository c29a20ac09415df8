// Console and keyboard operations over the DOS services of the virtual PC.
#include "device/console.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/window_close.h"
#include "pc/regs.h"
#include "pc/vga.h"

// DOS function 0Bh only reports whether a character is ready, so the key stays in the queue for
// read_key.
bool key_waiting() {
    Regs r;
    r.set_ah(0x0B);
    int21(r);
    return r.al() != 0;
}

// DOS function 07h waits for a character and does not echo it. An extended key, such as an arrow,
// arrives as 0 and needs a second call for its code.
uint8_t read_key() {
    Regs r;
    r.set_ah(0x07);
    int21(r);
    return r.al();
}

// Polls without waiting. Keys ahead of Esc are consumed and lost, while those typed after it stay
// queued.
bool esc_pressed() {
    while (key_waiting()) {
        uint8_t code = read_key();
        if (code == KEY_ESC) return true;
        // Takes the second half of an extended key, which would otherwise be compared as a key of
        // its own.
        if (code == 0) read_key();
    }
    return false;
}

// A closed window keeps a key waiting until the program takes the close: none to drop then.
static bool key_to_drop() { return !window_close_pending() && key_waiting(); }

// Keys typed earlier are dropped so that they cannot answer the prompt, and what follows the key
// read is dropped too, including the second half of an extended key.
void wait_for_a_key() {
    while (key_to_drop()) read_key();
    read_key();
    while (key_to_drop()) read_key();
}

void press_any_key_to_return() {
    console_print("\r\n Press any key to return. ");
    wait_for_a_key();
}

void show_failure_and_wait(const char* headline, const char* cause, int cause_columns) {
    console_print("\r\n %s ", headline);
    if (cause != nullptr) console_print("\r\n %.*s ", cause_columns, cause);
    press_any_key_to_return();
}

// Breaks the cause at spaces, where show_failure_and_wait cuts it off. With 10 columns, "cannot
// read file" steps back from index 10 to the space at 6, printing "cannot" and then "read file".
// cause_columns must be at least 1, or a pass would take nothing and the loop would not end.
void show_failure_wrapped_and_wait(const char* headline, const char* cause, int cause_columns) {
    console_print("\r\n %s ", headline);
    const char* rest = cause;
    while (rest != nullptr && *rest != '\0') {
        int length = static_cast<int>(std::strlen(rest));
        int take = length;
        if (length > cause_columns) {
            take = cause_columns;
            while (take > 0 && rest[take] != ' ') --take;
            if (take == 0) take = cause_columns;  // a word longer than a line is split
        }
        console_print("\r\n %.*s ", take, rest);
        rest += take;
        while (*rest == ' ') ++rest;
    }
    press_any_key_to_return();
}

// BIOS function 00h with mode 03h, 80 x 25 colour text.
void text_mode() {
    Regs r;
    r.ax = 0x0003;
    int10(r);
}

void set_text_attribute(uint8_t attribute) { console_set_attribute(attribute); }

// Formats into a buffer that grows to whatever the text needs.
static std::vector<char> format_text(const char* format, va_list args) {
    va_list again;
    // The measuring pass uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    // Drops the terminating zero that vsnprintf needed room for; callers pass the size along. A
    // formatting error gives an empty text.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

void console_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> text = format_text(format, args);
    va_end(args);
    console_write(text.data(), text.size());
}

void std_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> text = format_text(format, args);
    va_end(args);
    console_std_out(text.data(), text.size());
}

int16_t read_text_line(char* buffer, int size) { return console_read_line(buffer, size) < 0 ? 1 : 0; }

// Returns false both for a line left and for one without a usable number; left tells the two
// apart, and number is then unchanged. Text after the digits is ignored, so "12abc" gives 12.
// Values that fit an int but not 16 bits are clamped: 40000 becomes 32767.
bool read_number_line(int16_t* number, bool* left) {
    char line[128];
    bool escaped = console_read_line(line, sizeof line) < 0;
    if (left != nullptr) *left = escaped;
    if (escaped) return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(line, &end, 10);
    if (end == line) return false;
    // "%d" into a 16-bit number keeps its low bits; an out-of-range value is no number at all.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return false;
    *number = static_cast<int16_t>(value > INT16_MAX ? INT16_MAX : value < INT16_MIN ? INT16_MIN : value);
    return true;
}
