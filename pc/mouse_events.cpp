// The mouse driver's host events: moves and button changes kept in order, each button state
// shown to the program for its hold of polls.
#include "pc/mouse_events.h"

namespace {
void apply_move(DriverState& d, int mouse_x, int mouse_y) {
    int old_x = d.x, old_y = d.y;
    d.host_x = mouse_x;
    d.host_y = mouse_y;
    driver_clamp_position(d);
    if (d.x != old_x || d.y != old_y) {
        d.move_unseen = true;
        d.polls_reported = 0;
    }
}

// A release waits until a poll has reported the place the pointer moved to, so that the
// last cell of a drag is seen with the button still down, however quickly the button
// came up after the move.
bool release_waits_for_move(const DriverState& d, int buttons) {
    return d.move_unseen && (d.buttons & ~buttons) != 0;
}

bool hold_over(const DriverState& d) {
    return !d.holding || d.polls_shown >= MOUSE_HOLD_POLLS;
}

void show_buttons(DriverState& d, int buttons) {
    d.buttons = buttons;
    d.holding = true;
    d.polls_shown = 0;
    d.polls_reported = 0;
}
}  // namespace

void events_host_buttons(DriverState& d, int buttons) {
    buttons &= 7;
    if (buttons == d.host_buttons) return;
    d.host_buttons = buttons;
    if (d.pending.empty() && hold_over(d) && !release_waits_for_move(d, buttons)) {
        show_buttons(d, buttons);
        return;
    }
    if (d.pending.size() >= MAX_PENDING_EVENTS) {
        for (auto it = d.pending.rbegin(); it != d.pending.rend(); ++it) {
            if (!it->is_move) {
                it->buttons = buttons;
                return;
            }
        }
    }
    d.pending.push_back(HostEvent{false, 0, 0, buttons});
}

// Shows what waits, in order, once the hold of the button change shown now is over; a
// change shown starts a new hold, so what came after it waits again. The place of a
// change is held with it: a tool that reads the position a poll or two after the press
// still gets the place where the button went down.
void events_take_pending(DriverState& d, bool at_once) {
    while (!d.pending.empty()) {
        if (!at_once && !hold_over(d)) return;
        const HostEvent& e = d.pending.front();
        if (!at_once && !e.is_move && release_waits_for_move(d, e.buttons)) return;
        if (e.is_move) {
            apply_move(d, e.x, e.y);
        } else {
            show_buttons(d, e.buttons);
        }
        d.pending.pop_front();
    }
}

void events_host_moved(DriverState& d, int mouse_x, int mouse_y) {
    if (d.pending.empty() && hold_over(d)) {
        apply_move(d, mouse_x, mouse_y);
    } else if (!d.pending.empty() && d.pending.back().is_move) {
        d.pending.back().x = mouse_x;  // only the latest place of a run of moves matters
        d.pending.back().y = mouse_y;
    } else {
        d.pending.push_back(HostEvent{true, mouse_x, mouse_y, 0});
    }
}

void events_count_poll(DriverState& d) {
    if (d.polls_shown < MOUSE_HOLD_POLLS) ++d.polls_shown;
    if (d.polls_reported < MOUSE_HOLD_POLLS) ++d.polls_reported;
    d.move_unseen = false;
}

// What waits is shown by polls alone, so it never lets the host sleep; nor does a state that
// a whole pass of polls has not yet reported.
int events_ms_until_due(const DriverState& d, HostPump why) {
    if (why == HostPump::MousePoll && d.polls_reported < MOUSE_HOLD_POLLS) return 0;
    return d.pending.empty() ? -1 : 0;
}
