// Teletype output, line input and standard output of the virtual PC's console.
#include "pc/console.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/vga.h"

static uint8_t current_attribute = 7;

// How long standard output may keep a write waiting before it is given up on for good.
static constexpr int STD_OUT_WAIT_MS = 100;
static bool std_out_given_up = false;

void console_set_attribute(uint8_t attribute) { current_attribute = attribute; }

static void scroll_up(VgaState& v) {
    std::memmove(v.text, v.text + TEXT_COLUMNS, sizeof(uint16_t) * TEXT_COLUMNS * (TEXT_ROWS - 1));
    for (int c = 0; c < TEXT_COLUMNS; ++c) v.text[(TEXT_ROWS - 1) * TEXT_COLUMNS + c] = 0x0720;
}

static void line_feed(VgaState& v) {
    if (v.cursor_row == TEXT_ROWS - 1) {
        scroll_up(v);
    } else {
        ++v.cursor_row;
    }
}

static void put_char(VgaState& v, unsigned char ch) {
    switch (ch) {
    case '\r':
        v.cursor_column = 0;
        return;
    case '\n':
        line_feed(v);
        return;
    case '\b':
        if (v.cursor_column > 0) --v.cursor_column;
        return;
    case '\a':
        return;
    default:
        break;
    }
    v.text[v.cursor_row * TEXT_COLUMNS + v.cursor_column] =
        static_cast<uint16_t>(current_attribute << 8 | ch);
    if (++v.cursor_column == TEXT_COLUMNS) {
        v.cursor_column = 0;
        line_feed(v);
    }
}

void console_write(const char* text, size_t length) {
    VgaState& v = vga();
    bool text_screen = v.mode == 0x03;  // the pointer is an inverted cell there
    if (text_screen) mouse_driver_lift_pointer();
    for (size_t i = 0; i < length; ++i) put_char(v, static_cast<unsigned char>(text[i]));
    if (text_screen) mouse_driver_refresh();
}

// Writes to descriptor 1 without ever blocking for long: each piece waits until the
// descriptor takes at least PIPE_BUF bytes, so a write of that much cannot block. A reader
// that has gone, a full pipe nobody reads or any error ends standard output for the run.
static void write_std_out(const char* text, size_t length) {
    while (length > 0 && !std_out_given_up) {
        pollfd out{1, POLLOUT, 0};
        int ready = ::poll(&out, 1, STD_OUT_WAIT_MS);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            std_out_given_up = true;
            return;
        }
        ssize_t written = ::write(1, text, length < PIPE_BUF ? length : PIPE_BUF);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            std_out_given_up = true;
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void console_std_out(const char* text, size_t length) {
    write_std_out(text, length);
    if (vga().mode == 0x03) {
        // On the text screen a line feed of the standard output starts a new line.
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == '\n') console_write("\r", 1);
            console_write(text + i, 1);
        }
    }
}

static uint8_t read_char() {
    Regs r;
    r.set_ah(0x07);
    int21(r);
    return r.al();
}

namespace {

// The bytes a UTF-8 sequence takes after its lead byte, or -1 for a byte that leads none.
int continuation_bytes(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

}  // namespace

int console_read_line(char* buffer, int size) {
    if (size <= 0) return 0;
    if (host_typed_line(buffer, size)) {
        int length = static_cast<int>(std::strlen(buffer));
        console_write(buffer, length);
        console_write("\r\n", 2);
        return length;
    }
    int length = 0;
    int sequence_start = 0;  // where the UTF-8 character being typed begins
    int still_to_come = 0;   // its continuation bytes not yet typed
    int to_drop = 0;         // continuation bytes of a character that had no room
    for (;;) {
        uint8_t ch = read_char();
        if (ch == 0) {
            read_char();  // an extended key has no place in a line
            continue;
        }
        if (ch >= 0x80 && ch <= 0xBF) {  // a continuation byte
            if (to_drop > 0) {
                --to_drop;
            } else if (still_to_come > 0) {
                buffer[length++] = static_cast<char>(ch);
                // The text screen's font holds ASCII only: a character beyond it shows as "?".
                if (--still_to_come == 0) console_write("?", 1);
            }
            continue;
        }
        if (still_to_come > 0) {  // a character cut short is taken back
            length = sequence_start;
            still_to_come = 0;
        }
        to_drop = 0;
        if (ch == '\r') break;
        if (ch == '\b') {
            if (length > 0) {
                // A whole character goes: its continuation bytes and its lead byte.
                do {
                    --length;
                } while (length > 0 && (static_cast<uint8_t>(buffer[length]) & 0xC0) == 0x80);
                console_write("\b \b", 3);
            }
            continue;
        }
        if (ch == 0x1B) {  // Esc leaves the line
            buffer[0] = '\0';
            console_write("\r\n", 2);
            return -1;
        }
        if (ch < 0x20 || ch == 0x7F) continue;
        if (ch >= 0x80) {
            const int more = continuation_bytes(ch);
            if (more < 0) continue;
            if (length + 1 + more > size - 1) {
                to_drop = more;
                continue;
            }
            sequence_start = length;
            still_to_come = more;
            buffer[length++] = static_cast<char>(ch);
            continue;
        }
        if (length >= size - 1) continue;
        buffer[length++] = static_cast<char>(ch);
        console_write(reinterpret_cast<const char*>(&ch), 1);
    }
    buffer[length] = '\0';
    console_write("\r\n", 2);
    return length;
}

void console_reset() {
    current_attribute = 7;
    std_out_given_up = false;
}
