// The mouse driver's state and the calls its three files share: the interrupt service
// (mouse_driver.cpp), the pointer it draws with the pixels saved under it (mouse_pointer.cpp)
// and the host events it keeps in order and shows for their hold (mouse_events.cpp). Only
// those files include it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

constexpr int POINTER_SIZE = 16;

// A host event not yet shown to the program: a move, or the buttons after a change.
struct HostEvent {
    bool is_move;
    int x, y;     // a move's place
    int buttons;  // the buttons held after a change
};

// Button changes kept at most; beyond, the latest change takes the last one's place, so the
// state the host ends in is never lost.
constexpr size_t MAX_PENDING_EVENTS = 64;

// Everything the driver keeps between calls.
struct DriverState {
    int host_x = 320, host_y = 100;  // where the host pointer is, unclamped
    int x = 320, y = 100;
    int buttons = 0;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    int hide_count = 1;
    int hot_x = 0, hot_y = 0;
    uint16_t masks[32] = {};

    // What is drawn now: graphics pointer top-left and the pixels under it, or a text cell.
    bool drawn = false;
    int drawn_mode = 0;
    int drawn_left = 0, drawn_top = 0;
    uint8_t saved[POINTER_SIZE * POINTER_SIZE] = {};
    bool saved_valid[POINTER_SIZE * POINTER_SIZE] = {};
    int drawn_cell = 0;
    uint16_t saved_cell = 0;
    bool shape_changed = false;

    // Events waiting for the hold of the state shown now, and how long that state has shown.
    std::deque<HostEvent> pending;
    int host_buttons = 0;       // the buttons as the host's latest event left them
    bool holding = false;  // a button change is being shown for its hold
    bool move_unseen = false;  // the pointer moved and no poll has reported it yet
    int polls_shown = 0;
    unsigned shown_since_ms = 0;
    // Polls that have reported the buttons and place as they stand, up to a whole pass:
    // until then the host does not sleep, or a loop that polls again later in its pass
    // would not see a change that an earlier poll of the pass was given.
    int polls_reported;

    DriverState();
};

// The one driver.
DriverState& driver_state();

inline void driver_clamp_position(DriverState& d) {
    d.x = std::clamp(d.host_x, d.min_x, d.max_x);
    d.y = std::clamp(d.host_y, d.min_y, d.max_y);
}

// The pointer (mouse_pointer.cpp): puts back what lay under the drawn pointer; brings the
// drawn pointer up to date with the position, shape and hide counter.
void driver_restore_background(DriverState& d);
void driver_update_pointer(DriverState& d);

// The host events (mouse_events.cpp): shows what waits, in order, as far as the holds allow
// (all of it at once when at_once).
void driver_take_pending(DriverState& d, bool at_once);
