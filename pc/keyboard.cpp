// The 16-key BIOS buffer and the DOS key test and key read.
#include "pc/keyboard.h"

#include "pc/host.h"
#include "pc/window_close.h"
#include "pc/mouse_driver.h"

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

namespace {
// The scan code of each letter key, 'a' to 'z'.
constexpr uint8_t LETTER_SCANS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The extended keys' scan codes; 0 for a key that is not one.
uint8_t extended_scan(HostKeyName name) {
    if (name >= HostKeyName::F1 && name <= HostKeyName::F10) {
        return static_cast<uint8_t>(0x3B + (static_cast<int>(name) - static_cast<int>(HostKeyName::F1)));
    }
    switch (name) {
    case HostKeyName::F11: return 0x85;
    case HostKeyName::F12: return 0x86;
    case HostKeyName::Up: return 0x48;
    case HostKeyName::Left: return 0x4B;
    case HostKeyName::Right: return 0x4D;
    case HostKeyName::Down: return 0x50;
    case HostKeyName::Home: return 0x47;
    case HostKeyName::End: return 0x4F;
    case HostKeyName::PageUp: return 0x49;
    case HostKeyName::PageDown: return 0x51;
    case HostKeyName::Insert: return 0x52;
    case HostKeyName::Delete: return 0x53;
    default: return 0;
    }
}
}  // namespace

BiosKey bios_key_of(const HostKey& key) {
    if (key.name == HostKeyName::Text) {
        // Alt and Ctrl combinations are taken from the key itself, not from the text. Text
        // beyond ASCII comes as its UTF-8 bytes, one key each, for the line input.
        unsigned char ch = static_cast<unsigned char>(key.ch);
        if (key.alt || key.ctrl || ch < 0x20 || ch == 0x7F) return NO_BIOS_KEY;
        return BiosKey{ch, 0};
    }
    if (key.name == HostKeyName::Letter) {
        char letter = key.ch >= 'A' && key.ch <= 'Z' ? static_cast<char>(key.ch - 'A' + 'a') : key.ch;
        if (letter < 'a' || letter > 'z') return NO_BIOS_KEY;
        uint8_t scan = LETTER_SCANS[letter - 'a'];
        if (key.alt) return BiosKey{0, scan};
        if (key.ctrl) return BiosKey{static_cast<uint8_t>(letter - 'a' + 1), scan};
        return NO_BIOS_KEY;  // a plain letter arrives as text
    }
    if (key.alt) return NO_BIOS_KEY;  // of the Alt combinations only the letters have codes here
    // The enhanced keyboard's codes for the page keys and Tab with Ctrl or Shift. The BIOS
    // gives Ctrl+Tab with Shift as Ctrl+Tab; here it is Shift+Tab, so that a user can go
    // back by Tab as desktop programs do.
    if (key.name == HostKeyName::Tab && key.shift) return BiosKey{0, 0x0F};
    if (key.name == HostKeyName::Tab && key.ctrl) return BiosKey{0, 0x94};
    if (key.name == HostKeyName::PageDown && key.ctrl) return BiosKey{0, 0x76};
    if (key.name == HostKeyName::PageUp && key.ctrl) return BiosKey{0, 0x84};
    if (key.ctrl) {
        switch (key.name) {
        case HostKeyName::Left: return BiosKey{0, 0x73};
        case HostKeyName::Right: return BiosKey{0, 0x74};
        case HostKeyName::Delete: return BiosKey{0, 0x93};
        default: break;
        }
    }
    if (uint8_t scan = extended_scan(key.name)) return BiosKey{0, scan};
    switch (key.name) {
    case HostKeyName::Enter: return BiosKey{0x0D, 0x1C};
    case HostKeyName::Escape: return BiosKey{0x1B, 0x01};
    case HostKeyName::Backspace: return BiosKey{0x08, 0x0E};
    case HostKeyName::Tab: return BiosKey{0x09, 0x0F};
    default: return NO_BIOS_KEY;
    }
}

void keyboard_host_key(const HostKey& key) {
    BiosKey bios = bios_key_of(key);
    if (bios != NO_BIOS_KEY) keyboard_host_key(bios.ascii, bios.scan);
}

int keyboard_keys_waiting() { return kb().count; }

static uint16_t take_key() {
    KeyboardState& k = kb();
    uint16_t key = k.keys[k.head];
    k.head = (k.head + 1) % KEYBOARD_BUFFER_KEYS;
    --k.count;
    return key;
}

static KeyCallObserver call_observer = nullptr;

void keyboard_set_observer(KeyCallObserver observer) { call_observer = observer; }

void int21(Regs& r) {
    if (call_observer != nullptr) call_observer(r);
    KeyboardState& k = kb();
    switch (r.ah()) {
    case 0x0B:  // check standard input status
        if (k.pending_scan < 0 && k.count == 0) {
            host_pump(HostPump::KeyTest);
            mouse_driver_refresh();
        }
        r.set_al(k.pending_scan >= 0 || k.count > 0 || window_close_pending() ? 0xFF : 0x00);
        return;
    case 0x07: {  // direct character input, no echo, waits
        if (k.pending_scan >= 0) {
            r.set_al(static_cast<uint8_t>(k.pending_scan));
            k.pending_scan = -1;
            return;
        }
        // A closed window answers every read with Esc until the program takes the close.
        while (k.count == 0 && !window_close_pending()) {
            host_pump(HostPump::WaitForInput);
            mouse_driver_settle();
            mouse_driver_refresh();
        }
        if (window_close_pending()) {
            r.set_al(0x1B);
            return;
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

void keyboard_reset() {
    kb() = KeyboardState{};
    call_observer = nullptr;
}
