// The BIOS keyboard buffer and the DOS key services on top of it.
#pragma once
#include <cstdint>
#include "platform/regs.h"

constexpr int KEYBOARD_BUFFER_KEYS = 16;

// A key press from the host: its character code (0 for an extended key) and scan code.
void keyboard_host_key(uint8_t ascii, uint8_t scan);

// DOS INT 21h: AH=0Bh check input status (AL=FFh when a key waits),
// AH=07h direct character input without echo (an extended key gives 0, then its scan code).
void int21(Regs& r);

// Keys waiting in the buffer, not counting the pending scan code of an extended key.
int keyboard_keys_waiting();

void keyboard_reset();
