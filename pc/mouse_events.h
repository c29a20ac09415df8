// The mouse driver's host events: moves and button changes kept in order, each button state
// shown to the program for its hold. Works on the driver's state it is handed.
#pragma once
#include "pc/host.h"
#include "pc/mouse_driver_state.h"

// The host pointer moved to a driver position; a button state changed to `buttons`.
void events_host_moved(DriverState& d, int mouse_x, int mouse_y);
void events_host_buttons(DriverState& d, int buttons);

// Shows what waits, in order, as far as the holds allow (all of it at once when at_once).
void events_take_pending(DriverState& d, bool at_once);

// A poll has reported the state as it stands now.
void events_count_poll(DriverState& d);

// How long a host pumping for `why` may sleep before the driver has something for the
// program that no new host event would bring (mouse_driver_ms_until_due).
int events_ms_until_due(const DriverState& d, HostPump why);
