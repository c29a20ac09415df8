// The key map: every key of the canvas, the command it runs and the line the help shows for
// it, in one table, so that the keys and their help cannot drift apart.
#pragma once
#include <cstdint>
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

// The key map's table, in the order the help lists it.
const KeyCommand* key_commands(int& count);

// The command a key runs, or nullptr for a key that does nothing.
const KeyCommand* command_for_key(KeyCode key);

// A key's name as the help writes it: "E" (for e and E), "Alt+E", "Ctrl+S", "F2", "Enter",
// "Space", "Up", "+".
std::string key_name(KeyCode key);

// The names of a command's keys, one for each, joined by ", " (e and E once).
std::string key_names(const KeyCommand& command);
