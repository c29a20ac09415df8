// The BIOS keyboard buffer and the DOS key services on top of it.
#pragma once
#include <cstdint>
#include "pc/regs.h"

constexpr int KEYBOARD_BUFFER_KEYS = 16;

// A key press from the host: its character code (0 for an extended key) and scan code.
void keyboard_host_key(uint8_t ascii, uint8_t scan);

// A key as a host reports it, before the BIOS has made a code of it.
enum class HostKeyName : uint8_t {
    Text,    // a character as the keyboard layout typed it (shift already applied)
    Letter,  // the letter key `ch` ('a'..'z') pressed with Alt or Ctrl, which type no text
    Enter, Escape, Backspace, Tab,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct HostKey {
    HostKeyName name;
    char ch = 0;  // for Text and Letter
    bool alt = false;
    bool ctrl = false;
    bool shift = false;  // only Tab and the page keys read it; text comes shifted already
};

// The BIOS codes of a key: its character (0 for an extended key) and scan code.
struct BiosKey {
    uint8_t ascii;
    uint8_t scan;
    bool operator==(const BiosKey&) const = default;
};
constexpr BiosKey NO_BIOS_KEY = {0, 0};

// What the BIOS puts in its buffer for a host key; NO_BIOS_KEY when it puts nothing.
BiosKey bios_key_of(const HostKey& key);

// Translates a host key and puts it in the buffer.
void keyboard_host_key(const HostKey& key);

// DOS INT 21h: AH=0Bh check input status (AL=FFh when a key waits),
// AH=07h direct character input without echo (an extended key gives 0, then its scan code).
void int21(Regs& r);

// Keys waiting in the buffer, not counting the pending scan code of an extended key.
int keyboard_keys_waiting();

// Called with the registers at the start of every INT 21h key call, for tools that watch
// the program's use of the keyboard (the tests). nullptr removes it.
using KeyCallObserver = void (*)(const Regs& call);
void keyboard_set_observer(KeyCallObserver observer);

void keyboard_reset();
