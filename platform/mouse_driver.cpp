// The mouse driver: it keeps the position within its limits and draws its pointer into
// the framebuffer (or inverts a text cell), saving what lies under it.
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/host.h"
#include "platform/vga.h"

namespace {

constexpr int POINTER_SIZE = 16;

// The driver's own arrow, until the program defines a shape of its own.
constexpr uint16_t DEFAULT_MASKS[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

// A host event not yet shown to the program: a move, or the buttons after a change.
struct HostEvent {
    bool is_move;
    int x, y;     // a move's place
    int buttons;  // the buttons held after a change
};

// Button changes kept at most; beyond, the latest change takes the last one's place, so the
// state the host ends in is never lost.
constexpr size_t MAX_PENDING_EVENTS = 64;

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
    int polls_reported = MOUSE_HOLD_POLLS;

    DriverState() { std::memcpy(masks, DEFAULT_MASKS, sizeof masks); }
};

DriverState& drv() {
    static DriverState state;
    return state;
}

void clamp_position(DriverState& d) {
    d.x = std::clamp(d.host_x, d.min_x, d.max_x);
    d.y = std::clamp(d.host_y, d.min_y, d.max_y);
}

void restore_background(DriverState& d) {
    if (!d.drawn) return;
    VgaState& v = vga();
    if (d.drawn_mode == 0x13 && v.mode == 0x13) {
        for (int row = 0; row < POINTER_SIZE; ++row) {
            for (int col = 0; col < POINTER_SIZE; ++col) {
                int i = row * POINTER_SIZE + col;
                if (!d.saved_valid[i]) continue;
                v.framebuffer[(d.drawn_top + row) * VGA_WIDTH + d.drawn_left + col] = d.saved[i];
            }
        }
    } else if (d.drawn_mode == 0x03 && v.mode == 0x03) {
        v.text[d.drawn_cell] = d.saved_cell;
    }
    d.drawn = false;
}

void draw_pointer(DriverState& d) {
    VgaState& v = vga();
    if (v.mode == 0x13) {
        d.drawn_left = d.x / 2 - d.hot_x;
        d.drawn_top = d.y - d.hot_y;
        for (int row = 0; row < POINTER_SIZE; ++row) {
            for (int col = 0; col < POINTER_SIZE; ++col) {
                int i = row * POINTER_SIZE + col;
                int sx = d.drawn_left + col;
                int sy = d.drawn_top + row;
                d.saved_valid[i] = sx >= 0 && sx < VGA_WIDTH && sy >= 0 && sy < VGA_HEIGHT;
                if (!d.saved_valid[i]) continue;
                uint8_t& pixel = v.framebuffer[sy * VGA_WIDTH + sx];
                d.saved[i] = pixel;
                uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
                uint8_t and_mask = (d.masks[row] & bit) ? 0xFF : 0x00;
                uint8_t xor_mask = (d.masks[16 + row] & bit) ? 0x0F : 0x00;
                pixel = static_cast<uint8_t>((pixel & and_mask) ^ xor_mask);
            }
        }
    } else {
        int column = std::clamp(d.x / 8, 0, TEXT_COLUMNS - 1);
        int row = std::clamp(d.y / 8, 0, TEXT_ROWS - 1);
        d.drawn_cell = row * TEXT_COLUMNS + column;
        d.saved_cell = v.text[d.drawn_cell];
        v.text[d.drawn_cell] = static_cast<uint16_t>(d.saved_cell ^ 0x7700);
    }
    d.drawn_mode = v.mode;
    d.drawn = true;
}

// Brings the drawn pointer up to date with the position, shape and hide counter.
void update_pointer(DriverState& d) {
    bool shown = d.hide_count == 0;
    if (!shown) {
        restore_background(d);
        return;
    }
    if (d.drawn) {
        bool same_place = vga().mode == d.drawn_mode &&
                          (d.drawn_mode == 0x13
                               ? d.drawn_left == d.x / 2 - d.hot_x && d.drawn_top == d.y - d.hot_y
                               : d.drawn_cell == std::clamp(d.y / 8, 0, TEXT_ROWS - 1) * TEXT_COLUMNS +
                                                     std::clamp(d.x / 8, 0, TEXT_COLUMNS - 1));
        if (same_place && !d.shape_changed) return;
        restore_background(d);
    }
    d.shape_changed = false;
    draw_pointer(d);
}

}  // namespace

namespace {
void apply_move(DriverState& d, int mouse_x, int mouse_y) {
    int old_x = d.x, old_y = d.y;
    d.host_x = mouse_x;
    d.host_y = mouse_y;
    clamp_position(d);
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
    return !d.holding || (d.polls_shown >= MOUSE_HOLD_POLLS && host_now_ms() - d.shown_since_ms >= MOUSE_HOLD_MS);
}

void show_buttons(DriverState& d, int buttons) {
    d.buttons = buttons;
    d.holding = true;
    d.polls_shown = 0;
    d.polls_reported = 0;
    d.shown_since_ms = host_now_ms();
}

// Shows what waits, in order, once the hold of the button change shown now is over; a
// change shown starts a new hold, so what came after it waits again. The place of a
// change is held with it: a tool that reads the position a poll or two after the press
// still gets the place where the button went down.
void take_pending(DriverState& d, bool at_once) {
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

void host_button_change(DriverState& d, int buttons) {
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
}  // namespace

void mouse_driver_host_moved(int mouse_x, int mouse_y) {
    DriverState& d = drv();
    if (d.pending.empty() && hold_over(d)) {
        apply_move(d, mouse_x, mouse_y);
    } else if (!d.pending.empty() && d.pending.back().is_move) {
        d.pending.back().x = mouse_x;  // only the latest place of a run of moves matters
        d.pending.back().y = mouse_y;
    } else {
        d.pending.push_back(HostEvent{true, mouse_x, mouse_y, 0});
    }
}

void mouse_driver_host_pressed(int buttons) {
    DriverState& d = drv();
    host_button_change(d, d.host_buttons | buttons);
}

void mouse_driver_host_released(int buttons) {
    DriverState& d = drv();
    host_button_change(d, d.host_buttons & ~buttons);
}

bool mouse_driver_changes_pending() { return !drv().pending.empty(); }

int mouse_driver_ms_until_due(HostPump why) {
    const DriverState& d = drv();
    if (why == HostPump::MousePoll && d.polls_reported < MOUSE_HOLD_POLLS) return 0;
    if (d.pending.empty()) return -1;
    if (!d.holding || d.polls_shown < MOUSE_HOLD_POLLS) return 0;
    unsigned elapsed = host_now_ms() - d.shown_since_ms;
    return elapsed >= MOUSE_HOLD_MS ? 0 : static_cast<int>(MOUSE_HOLD_MS - elapsed);
}

void mouse_driver_settle() { take_pending(drv(), true); }

void mouse_driver_mode_changed() {
    DriverState& d = drv();
    d.drawn = false;  // the mode set wiped what the saved pixels belonged to
}

// The driver hears of every mode set from the start, as a resident driver hooks the video BIOS.
[[maybe_unused]] static const bool mode_sets_hooked = (vga_set_mode_hook(mouse_driver_mode_changed), true);

static MouseCallObserver call_observer = nullptr;

void mouse_driver_set_observer(MouseCallObserver observer) { call_observer = observer; }

void mouse_driver_screen_without_pointer(uint8_t screen[VGA_FRAMEBUFFER_BYTES]) {
    const DriverState& d = drv();
    const VgaState& v = vga();
    std::memcpy(screen, v.framebuffer, VGA_FRAMEBUFFER_BYTES);
    if (!d.drawn || d.drawn_mode != 0x13 || v.mode != 0x13) return;
    for (int row = 0; row < POINTER_SIZE; ++row) {
        for (int col = 0; col < POINTER_SIZE; ++col) {
            int i = row * POINTER_SIZE + col;
            if (d.saved_valid[i]) screen[(d.drawn_top + row) * VGA_WIDTH + d.drawn_left + col] = d.saved[i];
        }
    }
}

void int33(Regs& r) {
    if (call_observer != nullptr) call_observer(r);
    DriverState& d = drv();
    switch (r.ax) {
    case 0: {  // reset driver and read status
        bool present = host_mouse_available();
        restore_background(d);
        d.hide_count = 1;
        d.min_x = 0;
        d.max_x = 639;
        d.min_y = 0;
        d.max_y = 199;
        d.hot_x = 0;
        d.hot_y = 0;
        std::memcpy(d.masks, DEFAULT_MASKS, sizeof d.masks);
        clamp_position(d);
        r.ax = present ? 0xFFFF : 0x0000;
        r.bx = present ? 2 : 0;
        return;
    }
    case 1:  // show pointer
        if (d.hide_count > 0) --d.hide_count;
        update_pointer(d);
        return;
    case 2:  // hide pointer
        ++d.hide_count;
        update_pointer(d);
        return;
    case 3:  // get position and button status
        host_pump(HostPump::MousePoll);
        take_pending(d, false);
        if (d.polls_shown < MOUSE_HOLD_POLLS) ++d.polls_shown;
        if (d.polls_reported < MOUSE_HOLD_POLLS) ++d.polls_reported;
        update_pointer(d);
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
        clamp_position(d);
        d.host_x = d.x;
        d.host_y = d.y;
        host_warp_pointer(d.x, d.y);
        update_pointer(d);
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
        clamp_position(d);
        update_pointer(d);
        return;
    }
    case 9:  // define graphics pointer: BX, CX hot spot, ES:DX 32 mask words
        if (r.es_dx == nullptr) return;
        d.hot_x = static_cast<int16_t>(r.bx);
        d.hot_y = static_cast<int16_t>(r.cx);
        std::memcpy(d.masks, r.es_dx, sizeof d.masks);
        d.shape_changed = true;
        update_pointer(d);
        return;
    default:
        return;
    }
}

MouseDriverView mouse_driver_view() {
    const DriverState& d = drv();
    MouseDriverView view{d.x, d.y, d.buttons, d.min_x, d.max_x, d.min_y, d.max_y,
                         d.hide_count, d.hot_x, d.hot_y, {}, d.host_buttons};
    std::memcpy(view.masks, d.masks, sizeof view.masks);
    return view;
}

void mouse_driver_reset_state() {
    drv() = DriverState{};
    call_observer = nullptr;
}

void mouse_driver_refresh() { update_pointer(drv()); }

void mouse_driver_lift_pointer() { restore_background(drv()); }
