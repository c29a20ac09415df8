// The SDL2 host's input: the event pump, and SDL's pointer, buttons and keys turned into
// the machine's host-neutral events.
#include <chrono>
#include <utility>

#include "pc/file_drop.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "pc/mouse_wheel.h"
#include "host/sdl_host.h"
#include "host/x11_selection.h"
#include "pc/window_close.h"

namespace {

constexpr int IDLE_POLLS_BEFORE_WAIT = 2;
// A key test or a mouse poll this soon after the last look at SDL's queue takes no look of
// its own: each look costs SDL's pump and a system call or more, and a loop polls many times
// a pass. What arrives meanwhile is taken by the next look, or wakes the sleep at once (it
// looks at the display connection itself).
constexpr auto KEY_TEST_LOOK_GAP = std::chrono::milliseconds(2);
constexpr auto MOUSE_POLL_LOOK_GAP = std::chrono::microseconds(500);

// Window pixels to the driver's units: x 0..639 and y 0..199 across the picture.
void pointer_to_driver(SdlHost& h, int window_x, int window_y) {
    SDL_Rect r = picture_rect(h);
    int mouse_x = r.w > 0 ? (window_x - r.x) * 640 / r.w : 0;
    int mouse_y = r.h > 0 ? (window_y - r.y) * 200 / r.h : 0;
    if (window_x < r.x) mouse_x = -1;
    if (window_y < r.y) mouse_y = -1;
    mouse_driver_host_moved(mouse_x, mouse_y);
}

// SDL's named keys in the host-neutral form; false for a key that has no name there.
bool named_key(SDL_Keycode key, HostKeyName& name) {
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        name = static_cast<HostKeyName>(static_cast<int>(HostKeyName::F1) + (key - SDLK_F1));
        return true;
    }
    switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: name = HostKeyName::Enter; return true;
    case SDLK_ESCAPE: name = HostKeyName::Escape; return true;
    case SDLK_BACKSPACE: name = HostKeyName::Backspace; return true;
    case SDLK_TAB: name = HostKeyName::Tab; return true;
    case SDLK_UP: name = HostKeyName::Up; return true;
    case SDLK_DOWN: name = HostKeyName::Down; return true;
    case SDLK_LEFT: name = HostKeyName::Left; return true;
    case SDLK_RIGHT: name = HostKeyName::Right; return true;
    case SDLK_HOME: name = HostKeyName::Home; return true;
    case SDLK_END: name = HostKeyName::End; return true;
    case SDLK_PAGEUP: name = HostKeyName::PageUp; return true;
    case SDLK_PAGEDOWN: name = HostKeyName::PageDown; return true;
    case SDLK_INSERT: name = HostKeyName::Insert; return true;
    case SDLK_DELETE: name = HostKeyName::Delete; return true;
    default: return false;
    }
}

void key_down(SdlHost& h, const SDL_KeyboardEvent& e) {
    h.key_down_mod = e.keysym.mod;
    SDL_Keycode key = e.keysym.sym;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
    bool shift = (e.keysym.mod & KMOD_SHIFT) != 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (e.repeat) return;
        bool full = (SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(h.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        h.force_present = true;
        return;
    }
    HostKeyName name;
    if (key >= SDLK_a && key <= SDLK_z) {
        keyboard_host_key(HostKey{HostKeyName::Letter, static_cast<char>(key), alt, ctrl});
    } else if (named_key(key, name)) {
        keyboard_host_key(HostKey{name, 0, alt, ctrl, shift});
    }
    // printable characters come as text input
}

// The text belongs to the key press before it: its modifiers are that press's, not those
// of the moment the event is read, when a quick Alt+X may already have let Alt go.
void text_input(SdlHost& h, const char* text) {
    const Uint16 mod = h.key_down_mod;
    for (const char* p = text; *p != '\0'; ++p) {
        keyboard_host_key(HostKey{HostKeyName::Text, *p, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0});
    }
}

// Takes every event SDL holds, its queues pumped once; true when there was one.
bool take_events(SdlHost& h) {
    SDL_PumpEvents();
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        any = true;
        handle_event(h, e);
    }
    return any;
}

}  // namespace

void handle_event(SdlHost& h, const SDL_Event& e) {
    switch (e.type) {
    case SDL_SYSWMEVENT:
        if (e.syswm.msg->subsystem == SDL_SYSWM_X11 && e.syswm.msg->msg.x11.event.type == DestroyNotify &&
            e.syswm.msg->msg.x11.event.xdestroywindow.window == h.x11_window) {
            machine_display_lost();
        }
        return;
    case SDL_QUIT:
        window_close_request();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) window_close_request();
        h.force_present = true;
        return;
    case SDL_MOUSEMOTION:
        pointer_to_driver(h, e.motion.x, e.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                : e.button.button == SDL_BUTTON_MIDDLE ? 4 : 0;
        if (bit == 0) return;
        pointer_to_driver(h, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            mouse_driver_host_pressed(bit);
        } else {
            mouse_driver_host_released(bit);
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        int sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        int across = sign * e.wheel.x, down = -sign * e.wheel.y;
        if ((SDL_GetModState() & KMOD_CTRL) != 0) {  // Ctrl+wheel: a zoom, up for a closer look
            mouse_wheel_host_zoomed(-down);
            return;
        }
        if ((SDL_GetModState() & KMOD_SHIFT) != 0 && across == 0) std::swap(across, down);  // Shift+wheel: sideways
        mouse_wheel_host_turned(across, down);
        return;
    }
    case SDL_KEYDOWN:
        key_down(h, e.key);
        return;
    case SDL_TEXTINPUT:
        text_input(h, e.text.text);
        return;
    // A drop's files come one event each, between its begin and its end; the program takes
    // them all at once.
    case SDL_DROPBEGIN:
        h.dropping.clear();
        return;
    case SDL_DROPFILE:
        if (e.drop.file != nullptr) {
            h.dropping.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        return;
    case SDL_DROPTEXT:
        SDL_free(e.drop.file);
        return;
    case SDL_DROPCOMPLETE:
        file_drop_host_dropped(h.dropping);
        h.dropping.clear();
        return;
    default:
        return;
    }
}

// While the driver was told of a button held, or a difference was seen, the X server's
// own buttons are looked at now and then: a difference that lasts is made up as the event
// that never came. -1 when no look is due, else the milliseconds until the next.
int look_at_buttons(SdlHost& h) {
    const int told = mouse_driver_view().host_buttons;
    if (told == 0 && h.button_sync.differing == 0 && (SDL_GetWindowFlags(h.window) & SDL_WINDOW_MOUSE_FOCUS) == 0) {
        return -1;
    }
    const Uint32 now = SDL_GetTicks();
    if (now - h.last_button_look_ms < BUTTON_SYNC_LOOK_MS) {
        return static_cast<int>(BUTTON_SYNC_LOOK_MS - (now - h.last_button_look_ms));
    }
    h.last_button_look_ms = now;
    int x = 0, y = 0, left = 0, top = 0, width = 0, height = 0;
    const Uint32 mask = SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(h.window, &left, &top);
    SDL_GetWindowSize(h.window, &width, &height);
    const bool over = x >= left && y >= top && x < left + width && y < top + height;
    const int held = ((mask & SDL_BUTTON_LMASK) != 0 ? 1 : 0) | ((mask & SDL_BUTTON_RMASK) != 0 ? 2 : 0) |
                     ((mask & SDL_BUTTON_MMASK) != 0 ? 4 : 0);
    const ButtonFix fix = button_sync_look(h.button_sync, now, told, held, over);
    if (fix.release != 0) mouse_driver_host_released(fix.release);
    if (fix.press != 0) mouse_driver_host_pressed(fix.press);
    return told != 0 || h.button_sync.differing != 0 ? static_cast<int>(BUTTON_SYNC_LOOK_MS) : -1;
}

// Takes what the host has. When polls keep finding nothing, it shows the screen and sleeps
// until an event or something due (a held button change among them), so that an idle
// editor costs nothing. The screen is shown at most once a display frame: a change that
// comes sooner is shown when the frame's time is up, and none while the driver still holds
// input that came with it (a click and the move after it are shown together).
void host_pump(HostPump why) {
    machine_check_stop();
    SdlHost& h = sdl();
    if (!h.video_started || machine_closing()) return;
    auto now = std::chrono::steady_clock::now();
    auto since_look = now - h.last_look;
    if (why == HostPump::KeyTest && since_look < KEY_TEST_LOOK_GAP) return;
    bool look = why == HostPump::WaitForInput || since_look >= MOUSE_POLL_LOOK_GAP;
    if (look) h.last_look = now;
    const bool took = look && take_events(h);
    if (look) x11_selection_serve();  // other programs asking for what Ctrl+C offered
    const int button_look_ms = look_at_buttons(h);
    if (took) {
        h.idle_polls = 0;
    } else {
        if (why == HostPump::MousePoll) ++h.idle_polls;
        bool idle = why == HostPump::WaitForInput ||
                    (why == HostPump::MousePoll && h.idle_polls >= IDLE_POLLS_BEFORE_WAIT);
        int hold_due_ms = earlier(mouse_driver_ms_until_due(why), button_look_ms);
        if (idle && hold_due_ms != 0) {
            int frame_due_ms = ms_until_next_frame(h);
            // A screen that changed since the last look is something new too: the program drew
            // after its last poll (a readout after a zoom) and may draw more after this one, so
            // it is shown and the host goes on instead of sleeping with the drawing half done,
            // for one more poll: the next that finds nothing new sleeps.
            if (frame_due_ms == 0 && present_if_changed(h, true)) {
                h.idle_polls = IDLE_POLLS_BEFORE_WAIT - 1;
                return;
            }
            int due_ms = frame_due_ms > 0 && screen_changed(h) ? earlier(hold_due_ms, frame_due_ms) : hold_due_ms;
            if (wait_for_event(h, due_ms) && take_events(h)) h.idle_polls = 0;
            x11_selection_serve();
            h.last_look = std::chrono::steady_clock::now();
        }
    }
    if (!mouse_driver_changes_pending()) present_if_changed(h, false);
}

bool host_typed_line(char*, int) { return false; }
