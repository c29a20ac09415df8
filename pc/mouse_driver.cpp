// The INT 33h mouse driver: the one DriverState, the service of each function, the host's
// events handed to mouse_events and the pointer to mouse_pointer, and its reset.
#include "pc/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "pc/mouse_driver_state.h"
#include "pc/mouse_events.h"
#include "pc/mouse_pointer.h"

namespace {
DriverState& driver_state() {
    static DriverState state;
    return state;
}

MouseCallObserver call_observer = nullptr;
}  // namespace

void mouse_driver_set_observer(MouseCallObserver observer) { call_observer = observer; }

void int33(Regs& r) {
    if (call_observer != nullptr) call_observer(r);
    DriverState& d = driver_state();
    switch (r.ax) {
    case 0: {  // reset driver and read status
        bool present = host_mouse_available();
        pointer_restore_background(d);
        d.hide_count = 1;
        d.min_x = 0;
        d.max_x = 639;
        d.min_y = 0;
        d.max_y = 199;
        d.hot_x = 0;
        d.hot_y = 0;
        d.masks = DEFAULT_POINTER_MASKS;
        driver_clamp_position(d);
        r.ax = present ? 0xFFFF : 0x0000;
        r.bx = present ? 2 : 0;
        return;
    }
    case 1:  // show pointer
        if (d.hide_count > 0) --d.hide_count;
        pointer_update(d);
        return;
    case 2:  // hide pointer
        ++d.hide_count;
        pointer_update(d);
        return;
    case 3:  // get position and button status
        host_pump(HostPump::MousePoll);
        events_take_pending(d, false);
        events_count_poll(d);
        pointer_update(d);
        r.bx = static_cast<uint16_t>(d.buttons);
        r.cx = static_cast<uint16_t>(d.x);
        r.dx = static_cast<uint16_t>(d.y);
        return;
    case 4:  // set pointer position
        // Moves the host made before this one are overtaken by it.
        std::erase_if(d.pending, [](const HostEvent& e) { return e.is_move; });
        d.host_x = static_cast<int16_t>(r.cx);
        d.host_y = static_cast<int16_t>(r.dx);
        driver_clamp_position(d);
        d.host_x = d.x;
        d.host_y = d.y;
        host_warp_pointer(d.x, d.y);
        pointer_update(d);
        return;
    case 7:  // set horizontal limits
    case 8: {  // set vertical limits
        int lo = static_cast<int16_t>(r.cx);
        int hi = static_cast<int16_t>(r.dx);
        if (lo > hi) std::swap(lo, hi);
        if (r.ax == 7) {
            d.min_x = lo;
            d.max_x = hi;
        } else {
            d.min_y = lo;
            d.max_y = hi;
        }
        driver_clamp_position(d);
        pointer_update(d);
        return;
    }
    case 9:  // define graphics pointer: BX, CX hot spot, ES:DX 32 mask words
        if (r.es_dx == nullptr) return;
        d.hot_x = static_cast<int16_t>(r.bx);
        d.hot_y = static_cast<int16_t>(r.cx);
        std::memcpy(d.masks.data(), r.es_dx, sizeof d.masks);
        d.shape_changed = true;
        pointer_update(d);
        return;
    default:
        return;
    }
}

void mouse_driver_host_moved(int mouse_x, int mouse_y) { events_host_moved(driver_state(), mouse_x, mouse_y); }

void mouse_driver_host_pressed(int buttons) {
    DriverState& d = driver_state();
    events_host_buttons(d, d.host_buttons | buttons);
}

void mouse_driver_host_released(int buttons) {
    DriverState& d = driver_state();
    events_host_buttons(d, d.host_buttons & ~buttons);
}

bool mouse_driver_changes_pending() { return !driver_state().pending.empty(); }

int mouse_driver_ms_until_due(HostPump why) { return events_ms_until_due(driver_state(), why); }

void mouse_driver_settle() { events_take_pending(driver_state(), true); }

void mouse_driver_mode_changed() {
    driver_state().drawn = false;  // the mode set wiped what the saved pixels belonged to
}

// The driver hears of every mode set from the start, as a resident driver hooks the video BIOS.
[[maybe_unused]] static const bool mode_sets_hooked = (vga_set_mode_hook(mouse_driver_mode_changed), true);

void mouse_driver_screen_without_pointer(uint8_t screen[VGA_FRAMEBUFFER_BYTES]) {
    pointer_screen_without(driver_state(), screen);
}

void mouse_driver_refresh() { pointer_update(driver_state()); }

void mouse_driver_lift_pointer() { pointer_restore_background(driver_state()); }

MouseDriverView mouse_driver_view() {
    const DriverState& d = driver_state();
    MouseDriverView view{d.x, d.y, d.buttons, d.min_x, d.max_x, d.min_y, d.max_y,
                         d.hide_count, d.hot_x, d.hot_y, {}, d.host_buttons};
    std::memcpy(view.masks, d.masks.data(), sizeof view.masks);
    return view;
}

void mouse_driver_reset_state() {
    driver_state() = DriverState{};
    call_observer = nullptr;
}
