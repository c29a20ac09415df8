// The key map's rows: every key of the canvas, the command it runs and the line the help
// shows for it, in one table (shell/commands.h), so that the keys and their help cannot
// drift apart; and the names of the keys.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "shell/shell.h"

// A key as the keyboard gives it: a character code, or 0 and an extended key's scan code.
struct KeyCode {
    uint8_t code;
    uint8_t scan;
    bool operator==(const KeyCode&) const = default;
};

constexpr int KEYS_PER_COMMAND = 4;

// A command of the canvas: what the help says it does, the keys that run it (unused places
// are {0, 0}) and what it does with the key pressed.
struct KeyCommand {
    const char* help;
    KeyCode keys[KEYS_PER_COMMAND];
    void (*run)(CommandContext& context, KeyCode key);
};

// A table of commands, in the order the help lists them.
using KeyTable = std::span<const KeyCommand>;

// The command of the table a key runs, or nullptr for a key that does nothing.
const KeyCommand* command_for_key(KeyTable table, KeyCode key);

// A key's name as the help writes it: "E" (for e and E), "Alt+E", "Ctrl+S", "F2", "Enter",
// "Space", "Up", "+", "Ctrl+PgDn".
std::string key_name(KeyCode key);

// The names of a command's keys, one for each, joined by ", " (e and E once).
std::string key_names(const KeyCommand& command);
