// Key names for the help, and the look-up of a key in a table of commands.
#include "shell/key_map.h"

#include <cctype>
#include <cstdio>

namespace {

// The letter keys by their scan codes, as Alt+letter gives them.
char letter_of_scan(uint8_t scan) {
    // Scan codes run on without a gap along each keyboard row, so the offset from the row's first
    // code picks the letter: 0x20 - 0x1E = 2 gives D. A code between rows, such as 0x1A, matches
    // none and yields 0.
    static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const uint8_t first[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        int length = static_cast<int>(std::char_traits<char>::length(rows[r]));
        if (scan >= first[r] && scan < first[r] + length) return rows[r][scan - first[r]];
    }
    return 0;
}

// An unused place in a command's keys is {0, 0}; it must neither be listed nor match a key.
bool is_used(KeyCode key) { return key.code != 0 || key.scan != 0; }

}  // namespace

std::string key_name(KeyCode key) {
    if (key.code != 0) {
        if (key.code == 0x0D) return "Enter";
        if (key.code == 0x20) return "Space";
        if (key.code == 0x1B) return "Esc";
        if (key.code < 0x20) return std::string("Ctrl+") + static_cast<char>('A' + key.code - 1);
        return std::string(1, static_cast<char>(std::toupper(key.code)));
    }
    switch (key.scan) {
    case 0x48: return "Up";
    case 0x50: return "Down";
    case 0x4B: return "Left";
    case 0x4D: return "Right";
    case 0x49: return "Page Up";
    case 0x51: return "Page Down";
    case 0x76: return "Ctrl+PgDn";
    case 0x84: return "Ctrl+PgUp";
    case 0x94: return "Ctrl+Tab";
    case 0x0F: return "Shift+Tab";
    case 0x52: return "Insert";
    case 0x73: return "Ctrl+Left";
    case 0x74: return "Ctrl+Right";
    case 0x93: return "Ctrl+Delete";
    case 0x85: return "F11";
    case 0x86: return "F12";
    default: break;
    }
    if (key.scan >= 0x3B && key.scan <= 0x44) return std::string("F").append(std::to_string(key.scan - 0x3B + 1));
    if (char letter = letter_of_scan(key.scan)) return std::string("Alt+") + letter;
    char unknown[16];
    std::snprintf(unknown, sizeof unknown, "key %02Xh", key.scan);
    return unknown;
}

std::string key_names(const KeyCommand& command) {
    std::string names;
    for (const KeyCode& key : command.keys) {
        if (!is_used(key)) continue;
        std::string name = key_name(key);
        // e and E share their name: it is listed once.
        bool listed = false;
        for (const KeyCode& other : command.keys) {
            // Only earlier places are compared, so the first key of a name is the one listed.
            if (&other == &key) break;
            if (is_used(other) && key_name(other) == name) listed = true;
        }
        if (listed) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

const KeyCommand* command_for_key(KeyTable table, KeyCode key) {
    for (const KeyCommand& command : table)
        for (const KeyCode& bound : command.keys)
            if (is_used(bound) && bound == key) return &command;
    return nullptr;
}
