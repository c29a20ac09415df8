// The 16-key BIOS buffer and the DOS key test and key read.
#include "platform/keyboard.h"

#include "platform/host.h"
#include "platform/mouse_driver.h"

namespace {
struct KeyboardState {
    uint16_t keys[KEYBOARD_BUFFER_KEYS] = {};  // scan << 8 | character
    int head = 0;
    int count = 0;
    int pending_scan = -1;  // second byte of an extended key already read once
};
KeyboardState& kb() {
    static KeyboardState state;
    return state;
}
}  // namespace

void keyboard_host_key(uint8_t ascii, uint8_t scan) {
    KeyboardState& k = kb();
    if (k.count == KEYBOARD_BUFFER_KEYS) return;  // the BIOS drops keys when full
    k.keys[(k.head + k.count) % KEYBOARD_BUFFER_KEYS] = static_cast<uint16_t>(scan << 8 | ascii);
    ++k.count;
}

int keyboard_keys_waiting() { return kb().count; }

static uint16_t take_key() {
    KeyboardState& k = kb();
    uint16_t key = k.keys[k.head];
    k.head = (k.head + 1) % KEYBOARD_BUFFER_KEYS;
    --k.count;
    return key;
}

void int21(Regs& r) {
    KeyboardState& k = kb();
    switch (r.ah()) {
    case 0x0B:  // check standard input status
        if (k.pending_scan < 0 && k.count == 0) {
            host_pump(HostPump::KeyTest);
            mouse_driver_refresh();
        }
        r.set_al(k.pending_scan >= 0 || k.count > 0 ? 0xFF : 0x00);
        return;
    case 0x07: {  // direct character input, no echo, waits
        if (k.pending_scan >= 0) {
            r.set_al(static_cast<uint8_t>(k.pending_scan));
            k.pending_scan = -1;
            return;
        }
        while (k.count == 0) {
            host_pump(HostPump::WaitForInput);
            mouse_driver_refresh();
        }
        uint16_t key = take_key();
        uint8_t ascii = key & 0xFF;
        if (ascii == 0x00) {
            k.pending_scan = key >> 8;
            r.set_al(0);
        } else {
            r.set_al(ascii);
        }
        return;
    }
    default:
        return;
    }
}

void keyboard_reset() { kb() = KeyboardState{}; }
