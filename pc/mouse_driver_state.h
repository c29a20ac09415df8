// The mouse driver's state and its rules. The one DriverState is the interrupt service's
// (mouse_driver.cpp), which hands it to the pointer it draws (mouse_pointer.h) and to the
// host events it keeps in order (mouse_events.h); they work on what they are handed and call
// nothing of the service.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

constexpr int POINTER_SIZE = 16;

// How long the driver shows each button state while a later event waits behind it: this
// many polls of the program (one whole pass of the loop that polls most often per pass), so
// a quick click is seen by every loop. The host's clock plays no part: once the polls have
// seen a state, what waits behind it is shown at the next poll.
constexpr int MOUSE_HOLD_POLLS = 4;

// A host event not yet shown to the program: a move, or the buttons after a change.
struct HostEvent {
    bool is_move;
    int x, y;     // a move's place
    int buttons;  // the buttons held after a change
};

// Button changes kept at most; beyond, the latest change takes the last one's place, so the
// state the host ends in is never lost.
constexpr size_t MAX_PENDING_EVENTS = 64;

// The driver's own arrow, until the program defines a shape of its own.
constexpr std::array<uint16_t, 32> DEFAULT_POINTER_MASKS = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// Everything the driver keeps between calls.
struct DriverState {
    int host_x = 320, host_y = 100;  // where the host pointer is, unclamped
    int x = 320, y = 100;
    int buttons = 0;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    int hide_count = 1;
    int hot_x = 0, hot_y = 0;
    std::array<uint16_t, 32> masks = DEFAULT_POINTER_MASKS;

    // What is drawn now: graphics pointer top-left and the pixels under it, or a text cell.
    bool drawn = false;
    int drawn_mode = 0;
    int drawn_left = 0, drawn_top = 0;
    uint8_t saved[POINTER_SIZE * POINTER_SIZE] = {};
    bool saved_valid[POINTER_SIZE * POINTER_SIZE] = {};
    int drawn_cell = 0;
    uint16_t saved_cell = 0;
    bool shape_changed = false;

    // Events waiting for the hold of the state shown now, and the polls that state has shown.
    std::deque<HostEvent> pending;
    int host_buttons = 0;       // the buttons as the host's latest event left them
    bool holding = false;  // a button change is being shown for its hold
    bool move_unseen = false;  // the pointer moved and no poll has reported it yet
    int polls_shown = 0;
    // Polls that have reported the buttons and place as they stand, up to a whole pass:
    // until then the host does not sleep, or a loop that polls again later in its pass
    // would not see a change that an earlier poll of the pass was given.
    int polls_reported = MOUSE_HOLD_POLLS;
};

inline void driver_clamp_position(DriverState& d) {
    d.x = std::clamp(d.host_x, d.min_x, d.max_x);
    d.y = std::clamp(d.host_y, d.min_y, d.max_y);
}
