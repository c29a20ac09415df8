// The INT 33h mouse driver: position, buttons, limits and the pointer it draws itself.
#pragma once
#include <cstdint>
#include "pc/host.h"
#include "pc/mouse_driver_state.h"
#include "pc/regs.h"
#include "pc/vga.h"

// Functions 0 reset, 1 show, 2 hide, 3 position and buttons, 4 move,
// 7 horizontal limits, 8 vertical limits, 9 graphics pointer shape.
void int33(Regs& r);

// Host events, kept in order: the pointer moved to its place in the picture in driver
// units (x 0..639, y 0..199); buttons (1 left, 2 right, 4 middle, or several at once)
// pressed or released.
// A button change waits until the state before it has been shown for its hold of polls;
// moves that come while a change is held wait with it, so a press is seen where it happened.
void mouse_driver_host_moved(int mouse_x, int mouse_y);
void mouse_driver_host_pressed(int buttons);
void mouse_driver_host_released(int buttons);

// True while host events wait for a hold to end.
bool mouse_driver_changes_pending();

// For a host about to sleep in a pump for `why`: how long it may sleep before the driver
// has something for the program that no new host event would bring. 0 (no sleep) while the
// state shown last has not yet been reported by a whole pass of polls (a loop whose other
// polls come later in its pass must see it too), or while anything waits (polls show it);
// -1 when nothing waits (sleep until input). A wait for a key watches no button: only what
// waits keeps it from sleeping.
int mouse_driver_ms_until_due(HostPump why);

// The program waits for a key and watches no button: what waits is taken at once.
void mouse_driver_settle();

// The adapter changed mode: the saved background belongs to the old screen.
void mouse_driver_mode_changed();

// The driver's view, for hosts and tests.
struct MouseDriverView {
    int x, y;              // clamped position, driver units
    int buttons;
    int min_x, max_x, min_y, max_y;
    int hide_count;        // the pointer is shown at 0
    int hot_x, hot_y;
    uint16_t masks[32];    // screen mask rows 0..15, cursor mask rows 0..15
    int host_buttons;      // the buttons as the host's latest event left them
};
MouseDriverView mouse_driver_view();

void mouse_driver_reset_state();

// Redraws the pointer after host events arrived outside a mouse call (key test, key read).
void mouse_driver_refresh();

// Takes the drawn pointer off the screen, what lay under it put back, until the next
// refresh: the BIOS text output does this around its writes, so that the pointer never
// puts back a character cell that was written since it was drawn.
void mouse_driver_lift_pointer();

// Called with the registers at the start of every INT 33h call, for tools that watch the
// program's use of the driver (a debugger, the tests). nullptr removes it.
using MouseCallObserver = void (*)(const Regs& call);
void mouse_driver_set_observer(MouseCallObserver observer);

// The framebuffer as it would be with the pointer hidden: the pixels under it put back.
void mouse_driver_screen_without_pointer(uint8_t screen[VGA_FRAMEBUFFER_BYTES]);
