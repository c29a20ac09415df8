// The INT 33h mouse driver: its state, the service of each function, and its reset.
#include "pc/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "pc/host.h"
#include "pc/mouse_driver_state.h"

namespace {
// The driver's own arrow, until the program defines a shape of its own.
constexpr uint16_t DEFAULT_MASKS[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
}  // namespace

DriverState::DriverState() : polls_reported(MOUSE_HOLD_POLLS) { std::memcpy(masks, DEFAULT_MASKS, sizeof masks); }

DriverState& driver_state() {
    static DriverState state;
    return state;
}

static MouseCallObserver call_observer = nullptr;

void mouse_driver_set_observer(MouseCallObserver observer) { call_observer = observer; }

void int33(Regs& r) {
    if (call_observer != nullptr) call_observer(r);
    DriverState& d = driver_state();
    switch (r.ax) {
    case 0: {  // reset driver and read status
        bool present = host_mouse_available();
        driver_restore_background(d);
        d.hide_count = 1;
        d.min_x = 0;
        d.max_x = 639;
        d.min_y = 0;
        d.max_y = 199;
        d.hot_x = 0;
        d.hot_y = 0;
        std::memcpy(d.masks, DEFAULT_MASKS, sizeof d.masks);
        driver_clamp_position(d);
        r.ax = present ? 0xFFFF : 0x0000;
        r.bx = present ? 2 : 0;
        return;
    }
    case 1:  // show pointer
        if (d.hide_count > 0) --d.hide_count;
        driver_update_pointer(d);
        return;
    case 2:  // hide pointer
        ++d.hide_count;
        driver_update_pointer(d);
        return;
    case 3:  // get position and button status
        host_pump(HostPump::MousePoll);
        driver_take_pending(d, false);
        if (d.polls_shown < MOUSE_HOLD_POLLS) ++d.polls_shown;
        if (d.polls_reported < MOUSE_HOLD_POLLS) ++d.polls_reported;
        driver_update_pointer(d);
        d.move_unseen = false;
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
        driver_update_pointer(d);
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
        driver_update_pointer(d);
        return;
    }
    case 9:  // define graphics pointer: BX, CX hot spot, ES:DX 32 mask words
        if (r.es_dx == nullptr) return;
        d.hot_x = static_cast<int16_t>(r.bx);
        d.hot_y = static_cast<int16_t>(r.cx);
        std::memcpy(d.masks, r.es_dx, sizeof d.masks);
        d.shape_changed = true;
        driver_update_pointer(d);
        return;
    default:
        return;
    }
}

MouseDriverView mouse_driver_view() {
    const DriverState& d = driver_state();
    MouseDriverView view{d.x, d.y, d.buttons, d.min_x, d.max_x, d.min_y, d.max_y,
                         d.hide_count, d.hot_x, d.hot_y, {}, d.host_buttons};
    std::memcpy(view.masks, d.masks, sizeof view.masks);
    return view;
}

void mouse_driver_reset_state() {
    driver_state() = DriverState{};
    call_observer = nullptr;
}
