// The SDL2 host: the real program's window, pointer and keyboard. The only file that knows SDL.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/process.h"
#include "platform/text_font.h"
#include "platform/vga.h"

namespace {

constexpr int DEFAULT_SCALE = 3;
constexpr Uint32 IDLE_WAIT_MS = 8;  // an event ends the wait at once
constexpr Uint32 INPUT_WAIT_MS = 16;
constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 CURSOR_BLINK_MS = 267;  // the VGA text cursor blinks at about 1.9 Hz
constexpr int IDLE_POLLS_BEFORE_WAIT = 2;
constexpr Uint32 KEY_TEST_PUMP_MS = 2;

struct SdlHost {
    bool video_started = false;
    bool real_display = false;
    SDL_Window* window = nullptr;
    std::string title = "Veldor";
    TextFont font{};
    uint32_t pixels[640 * 400] = {};  // the text screen, drawn at 640 x 400
    int idle_polls = 0;
    int display_fd = -1;  // the X server connection, to sleep on while nothing is queued
    Display* x11_display = nullptr;
    Window x11_window = 0;
    Uint32 last_pump_ms = 0;
    bool force_present = true;
    Uint32 last_check_ms = 0;
    // What the window shows now, to present only on change.
    uint8_t shown_mode = 0xFF;
    uint8_t shown_framebuffer[VGA_FRAMEBUFFER_BYTES] = {};
    uint8_t shown_dac[768] = {};
    uint16_t shown_text[TEXT_COLUMNS * TEXT_ROWS] = {};
    int shown_cursor = -1;
    bool shown_blink = false;
};

SdlHost& sdl() {
    static SdlHost* host = new SdlHost;  // lives to the end of the program
    return *host;
}

// Xlib's handlers: the window destroyed by another client, or the display connection lost.
// Either way the program ends at once with one line, instead of Xlib's report or a wait.
int on_x_error(Display*, XErrorEvent*) { machine_display_lost(); }
int on_x_io_error(Display*) { machine_display_lost(); }

void start_video(SdlHost& h) {
    if (h.video_started) return;
    h.video_started = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a Wayland display, SDL's Wayland probe would only print a complaint: try X alone.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (wayland == nullptr || wayland[0] == '\0')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to its offscreen or dummy drivers without a display: no mouse there.
    h.real_display = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Where the picture lies in the window: square pixels at an integer scale in graphics
// mode, the text screen scaled to fit with its aspect kept; centred either way.
SDL_Rect picture_rect(SdlHost& h) {
    int w = 0, hgt = 0;
    SDL_GetWindowSize(h.window, &w, &hgt);
    SDL_Rect r{0, 0, w, hgt};
    if (vga().mode == 0x13) {
        int scale = std::min(w / VGA_WIDTH, hgt / VGA_HEIGHT);
        if (scale < 1) scale = 1;
        r.w = VGA_WIDTH * scale;
        r.h = VGA_HEIGHT * scale;
    } else {
        if (w * 400 > hgt * 640) {
            r.h = hgt;
            r.w = hgt * 640 / 400;
        } else {
            r.w = w;
            r.h = w * 400 / 640;
        }
    }
    r.x = (w - r.w) / 2;
    r.y = (hgt - r.h) / 2;
    return r;
}

bool cursor_blink_on() { return (SDL_GetTicks() / CURSOR_BLINK_MS) % 2 == 0; }

uint32_t rgb_of_text_colour(int index) {
    static const uint32_t colours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    return colours[index & 15];
}

uint32_t surface_colour(const SDL_Surface* surface, uint32_t rgb) {
    return SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb));
}

uint32_t* surface_row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// The 320 x 200 screen at a whole scale: each pixel widened, each row copied down.
void draw_graphics(SDL_Surface* surface, const SDL_Rect& r) {
    const VgaState& v = vga();
    uint32_t colour_of[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = static_cast<uint32_t>(dac_to_8bit(v.dac[3 * i])) << 16 |
                       static_cast<uint32_t>(dac_to_8bit(v.dac[3 * i + 1])) << 8 | dac_to_8bit(v.dac[3 * i + 2]);
        colour_of[i] = surface_colour(surface, rgb);
    }
    int scale = r.w / VGA_WIDTH;
    for (int y = 0; y < VGA_HEIGHT; ++y) {
        uint32_t* out = surface_row(surface, r.y + y * scale) + r.x;
        const uint8_t* in = v.framebuffer + y * VGA_WIDTH;
        for (int x = 0; x < VGA_WIDTH; ++x) {
            uint32_t c = colour_of[in[x]];
            for (int k = 0; k < scale; ++k) *out++ = c;
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(surface_row(surface, r.y + y * scale + k) + r.x, surface_row(surface, r.y + y * scale) + r.x,
                        sizeof(uint32_t) * r.w);
        }
    }
}

// The 80 x 25 text screen drawn at 640 x 400, then scaled to the picture's rectangle.
void draw_text(SdlHost& h, SDL_Surface* surface, const SDL_Rect& r, bool blink_on) {
    const VgaState& v = vga();
    uint32_t colour_of[16];
    for (int i = 0; i < 16; ++i) colour_of[i] = surface_colour(surface, rgb_of_text_colour(i));
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < TEXT_COLUMNS; ++col) {
            uint16_t cell = v.text[row * TEXT_COLUMNS + col];
            const uint8_t* glyph = h.font.glyphs[cell & 0xFF];
            uint32_t fg = colour_of[(cell >> 8) & 15];
            uint32_t bg = colour_of[(cell >> 12) & 15];
            bool cursor_here = blink_on && row == v.cursor_row && col == v.cursor_column;
            for (int y = 0; y < 16; ++y) {
                uint8_t bits = glyph[y];
                if (cursor_here && y >= 14) bits = 0xFF;
                uint32_t* out = h.pixels + (row * 16 + y) * 640 + col * 8;
                for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    static int source_x[4096];
    int width = std::min(r.w, 4096);
    for (int x = 0; x < width; ++x) source_x[x] = x * 640 / r.w;
    for (int y = 0; y < r.h; ++y) {
        const uint32_t* in = h.pixels + (y * 400 / r.h) * 640;
        uint32_t* out = surface_row(surface, r.y + y) + r.x;
        for (int x = 0; x < width; ++x) out[x] = in[source_x[x]];
    }
}

// Shows the screen when it changed; true when it did.
bool present_if_changed(SdlHost& h) {
    if (h.window == nullptr) return false;
    Uint32 now = SDL_GetTicks();
    // The screen is looked at, and shown when it changed, once a display frame at most.
    if (!h.force_present && now - h.last_check_ms < FRAME_MS) return false;
    h.last_check_ms = now;
    const VgaState& v = vga();
    bool blink = v.mode == 0x03 && cursor_blink_on();
    int cursor = v.cursor_row * TEXT_COLUMNS + v.cursor_column;
    bool changed = h.force_present || v.mode != h.shown_mode;
    if (!changed && v.mode == 0x13) {
        changed = std::memcmp(v.framebuffer, h.shown_framebuffer, sizeof h.shown_framebuffer) != 0 ||
                  std::memcmp(v.dac, h.shown_dac, sizeof h.shown_dac) != 0;
    } else if (!changed) {
        changed = std::memcmp(v.text, h.shown_text, sizeof h.shown_text) != 0 || blink != h.shown_blink ||
                  cursor != h.shown_cursor;
    }
    if (!changed) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(h.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    h.force_present = false;
    h.shown_mode = v.mode;
    std::memcpy(h.shown_framebuffer, v.framebuffer, sizeof h.shown_framebuffer);
    std::memcpy(h.shown_dac, v.dac, sizeof h.shown_dac);
    std::memcpy(h.shown_text, v.text, sizeof h.shown_text);
    h.shown_cursor = cursor;
    h.shown_blink = blink;
    SDL_Rect r = picture_rect(h);
    r.w = std::min(r.w, surface->w - r.x);
    r.h = std::min(r.h, surface->h - r.y);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_FillRect(surface, nullptr, surface_colour(surface, 0));
    if (v.mode == 0x13) {
        if (r.w >= VGA_WIDTH && r.h >= VGA_HEIGHT) draw_graphics(surface, r);
    } else {
        draw_text(h, surface, r, blink);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(h.window);
    return true;
}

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
    SDL_Keycode key = e.keysym.sym;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0;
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
        keyboard_host_key(HostKey{name, 0, alt, ctrl});
    }
    // printable characters come as text input
}

void text_input(const char* text) {
    SDL_Keymod mod = SDL_GetModState();
    for (const char* p = text; *p != '\0'; ++p) {
        keyboard_host_key(HostKey{HostKeyName::Text, *p, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0});
    }
}

void handle_event(SdlHost& h, const SDL_Event& e) {
    switch (e.type) {
    case SDL_SYSWMEVENT:
        if (e.syswm.msg->subsystem == SDL_SYSWM_X11 && e.syswm.msg->msg.x11.event.type == DestroyNotify &&
            e.syswm.msg->msg.x11.event.xdestroywindow.window == h.x11_window) {
            machine_display_lost();
        }
        return;
    case SDL_QUIT:
        machine_host_closed();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) machine_host_closed();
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
    case SDL_KEYDOWN:
        key_down(h, e.key);
        return;
    case SDL_TEXTINPUT:
        text_input(e.text.text);
        return;
    default:
        return;
    }
}

// Sleeps until the next event, ms at most. On X11 the connection's descriptor tells when
// something arrives; sleeping on it costs one system call where SDL's own wait pumps its
// queues each time. But a present's reply wait (and a pump cut short at a button change)
// may already have taken events off the connection into the X library's or SDL's queue,
// where the descriptor no longer shows them: those are taken first, or a key could sit
// there until the next event arrives.
bool wait_for_event(SdlHost& h, SDL_Event& e, Uint32 ms) {
    if (h.display_fd < 0) return SDL_WaitEventTimeout(&e, static_cast<int>(ms)) != 0;
    if (XEventsQueued(h.x11_display, QueuedAlready) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        return SDL_PollEvent(&e) != 0;
    }
    // A terminating signal writes to the wake pipe, so that it ends the sleep at once.
    pollfd fds[2] = {{h.display_fd, POLLIN, 0}, {process_wake_fd(), POLLIN, 0}};
    if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(ms)) <= 0) return false;
    machine_check_stop();
    return SDL_PollEvent(&e) != 0;
}

}  // namespace

bool host_mouse_available() {
    SdlHost& h = sdl();
    start_video(h);
    return h.real_display;
}

void host_open_window() {
    SdlHost& h = sdl();
    start_video(h);
    if (!h.real_display || h.window != nullptr) return;
    h.window = SDL_CreateWindow(h.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                VGA_WIDTH * DEFAULT_SCALE, VGA_HEIGHT * DEFAULT_SCALE, SDL_WINDOW_RESIZABLE);
    SDL_Surface* surface = h.window != nullptr ? SDL_GetWindowSurface(h.window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        // Without a window there is no screen and no input: say so rather than run blind.
        std::fprintf(stderr, "Veldor: cannot open its window: %s\n", SDL_GetError());
        std::exit(1);
    }
    h.font = load_text_font();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(h.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        h.display_fd = ConnectionNumber(info.info.x11.display);
        h.x11_display = info.info.x11.display;
        h.x11_window = info.info.x11.window;
        XSetErrorHandler(on_x_error);
        XSetIOErrorHandler(on_x_io_error);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    h.force_present = true;
}

void host_set_title(const char* title) {
    SdlHost& h = sdl();
    h.title = title;
    if (h.window != nullptr) SDL_SetWindowTitle(h.window, title);
}

void host_pump(HostPump why) {
    machine_check_stop();
    SdlHost& h = sdl();
    if (!h.video_started || machine_closing()) return;
    Uint32 now = SDL_GetTicks();
    // A key test right after a pump finds nothing new that the next poll would not take.
    if (why == HostPump::KeyTest && now - h.last_pump_ms < KEY_TEST_PUMP_MS) return;
    h.last_pump_ms = now;
    SDL_Event e;
    bool idle = why == HostPump::WaitForInput ||
                (h.idle_polls >= IDLE_POLLS_BEFORE_WAIT && !mouse_driver_changes_pending());
    bool got_event;
    if (idle && why != HostPump::KeyTest) {
        // Nothing new for a while: sleep until the next event, a few milliseconds at most.
        // Showing a frame may have read events into the X library's queue: take those first.
        got_event = present_if_changed(h) && SDL_PollEvent(&e) != 0;
        if (!got_event) got_event = wait_for_event(h, e, why == HostPump::WaitForInput ? INPUT_WAIT_MS : IDLE_WAIT_MS);
    } else {
        got_event = SDL_PollEvent(&e) != 0;
    }
    if (got_event) {
        h.idle_polls = 0;
        handle_event(h, e);
        while (SDL_PollEvent(&e)) handle_event(h, e);
    } else if (why == HostPump::MousePoll) {
        ++h.idle_polls;
    }
    present_if_changed(h);
}

unsigned host_now_ms() { return SDL_GetTicks(); }

void host_warp_pointer(int mouse_x, int mouse_y) {
    SdlHost& h = sdl();
    if (h.window == nullptr) return;
    SDL_Rect r = picture_rect(h);
    int window_x = r.x + (2 * mouse_x + 1) * r.w / 1280;
    int window_y = r.y + (2 * mouse_y + 1) * r.h / 400;
    SDL_WarpMouseInWindow(h.window, window_x, window_y);
}

bool host_typed_line(char*, int) { return false; }
