// The SDL2 host: the real program's window, pointer and keyboard. The only file that knows SDL.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/text_font.h"
#include "platform/vga.h"

namespace {

constexpr int DEFAULT_SCALE = 3;
constexpr Uint32 IDLE_WAIT_MS = 8;  // an event ends the wait at once
constexpr Uint32 INPUT_WAIT_MS = 16;
constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 CURSOR_BLINK_MS = 267;  // the VGA text cursor blinks at about 1.9 Hz
constexpr int IDLE_POLLS_BEFORE_WAIT = 2;
// Polls a button change is held for before later events are taken, so that a press and
// release arriving together (a quick click, a scripted one) is still seen by every loop.
constexpr int BUTTON_HOLD_POLLS = 4;

struct SdlHost {
    bool video_started = false;
    bool real_display = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;  // 320 x 200
    SDL_Texture* text = nullptr;      // 640 x 400
    TextFont font{};
    uint32_t pixels[640 * 400] = {};
    int idle_polls = 0;
    int buttons = 0;
    int hold_polls = 0;
    bool force_present = true;
    Uint32 last_present_ms = 0;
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

void start_video(SdlHost& h) {
    if (h.video_started) return;
    h.video_started = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to its offscreen or dummy drivers without a display: no mouse there.
    h.real_display = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Where the picture lies in the window: square pixels at an integer scale in graphics
// mode, the text screen scaled to fit with its aspect kept; centred either way.
SDL_Rect picture_rect(SdlHost& h) {
    int w = 0, hgt = 0;
    SDL_GetRendererOutputSize(h.renderer, &w, &hgt);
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
    return 0xFF000000u | colours[index & 15];
}

void render_graphics(SdlHost& h) {
    const VgaState& v = vga();
    uint32_t colour_of[256];
    for (int i = 0; i < 256; ++i) {
        colour_of[i] = 0xFF000000u | dac_to_8bit(v.dac[3 * i]) << 16 | dac_to_8bit(v.dac[3 * i + 1]) << 8 |
                       dac_to_8bit(v.dac[3 * i + 2]);
    }
    for (int i = 0; i < VGA_FRAMEBUFFER_BYTES; ++i) h.pixels[i] = colour_of[v.framebuffer[i]];
    SDL_UpdateTexture(h.graphics, nullptr, h.pixels, VGA_WIDTH * 4);
}

void render_text(SdlHost& h, bool blink_on) {
    const VgaState& v = vga();
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int col = 0; col < TEXT_COLUMNS; ++col) {
            uint16_t cell = v.text[row * TEXT_COLUMNS + col];
            const uint8_t* glyph = h.font.glyphs[cell & 0xFF];
            uint32_t fg = rgb_of_text_colour(cell >> 8);
            uint32_t bg = rgb_of_text_colour(cell >> 12);
            bool cursor_here = blink_on && row == v.cursor_row && col == v.cursor_column;
            for (int y = 0; y < 16; ++y) {
                uint8_t bits = glyph[y];
                if (cursor_here && y >= 14) bits = 0xFF;
                uint32_t* out = h.pixels + (row * 16 + y) * 640 + col * 8;
                for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    SDL_UpdateTexture(h.text, nullptr, h.pixels, 640 * 4);
}

void present_if_changed(SdlHost& h) {
    if (h.window == nullptr) return;
    Uint32 now = SDL_GetTicks();
    if (!h.force_present && now - h.last_present_ms < FRAME_MS) return;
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
    if (!changed) return;
    h.force_present = false;
    h.last_present_ms = now;
    h.shown_mode = v.mode;
    std::memcpy(h.shown_framebuffer, v.framebuffer, sizeof h.shown_framebuffer);
    std::memcpy(h.shown_dac, v.dac, sizeof h.shown_dac);
    std::memcpy(h.shown_text, v.text, sizeof h.shown_text);
    h.shown_cursor = cursor;
    h.shown_blink = blink;
    SDL_SetRenderDrawColor(h.renderer, 0, 0, 0, 255);
    SDL_RenderClear(h.renderer);
    SDL_Rect dst = picture_rect(h);
    if (v.mode == 0x13) {
        render_graphics(h);
        SDL_RenderCopy(h.renderer, h.graphics, nullptr, &dst);
    } else {
        render_text(h, blink);
        SDL_RenderCopy(h.renderer, h.text, nullptr, &dst);
    }
    SDL_RenderPresent(h.renderer);
}

// A button change ends a pump, so that every press and release is seen by one poll.
bool is_button_event(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP; }

// Window pixels to the driver's units: x 0..639 and y 0..199 across the picture.
void pointer_to_driver(SdlHost& h, int window_x, int window_y) {
    SDL_Rect r = picture_rect(h);
    int mouse_x = r.w > 0 ? (window_x - r.x) * 640 / r.w : 0;
    int mouse_y = r.h > 0 ? (window_y - r.y) * 200 / r.h : 0;
    if (window_x < r.x) mouse_x = -1;
    if (window_y < r.y) mouse_y = -1;
    mouse_driver_host_moved(mouse_x, mouse_y);
}

uint8_t alt_letter_scan(SDL_Keycode key) {
    static const uint8_t scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    return key >= SDLK_a && key <= SDLK_z ? scans[key - SDLK_a] : 0;
}

uint8_t extended_scan(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<uint8_t>(0x3B + (key - SDLK_F1));
    switch (key) {
    case SDLK_F11: return 0x85;
    case SDLK_F12: return 0x86;
    case SDLK_UP: return 0x48;
    case SDLK_LEFT: return 0x4B;
    case SDLK_RIGHT: return 0x4D;
    case SDLK_DOWN: return 0x50;
    case SDLK_HOME: return 0x47;
    case SDLK_END: return 0x4F;
    case SDLK_PAGEUP: return 0x49;
    case SDLK_PAGEDOWN: return 0x51;
    case SDLK_INSERT: return 0x52;
    case SDLK_DELETE: return 0x53;
    default: return 0;
    }
}

void key_down(SdlHost& h, const SDL_KeyboardEvent& e) {
    SDL_Keycode key = e.keysym.sym;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (e.repeat) return;
        bool full = (SDL_GetWindowFlags(h.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(h.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        h.force_present = true;
        return;
    }
    if (alt) {
        if (uint8_t scan = alt_letter_scan(key)) keyboard_host_key(0, scan);
        return;
    }
    if (uint8_t scan = extended_scan(key)) {
        keyboard_host_key(0, scan);
        return;
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: keyboard_host_key(0x0D, 0x1C); return;
    case SDLK_ESCAPE: keyboard_host_key(0x1B, 0x01); return;
    case SDLK_BACKSPACE: keyboard_host_key(0x08, 0x0E); return;
    case SDLK_TAB: keyboard_host_key(0x09, 0x0F); return;
    default: return;  // printable characters come as text input
    }
}

void text_input(const char* text) {
    if ((SDL_GetModState() & (KMOD_ALT | KMOD_CTRL)) != 0) return;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch >= 0x20 && ch < 0x7F) keyboard_host_key(ch, 0);
    }
}

void handle_event(SdlHost& h, const SDL_Event& e) {
    switch (e.type) {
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
        h.buttons = e.type == SDL_MOUSEBUTTONDOWN ? h.buttons | bit : h.buttons & ~bit;
        pointer_to_driver(h, e.button.x, e.button.y);
        mouse_driver_host_buttons(h.buttons);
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
    h.window = SDL_CreateWindow("Veldor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                VGA_WIDTH * DEFAULT_SCALE, VGA_HEIGHT * DEFAULT_SCALE, SDL_WINDOW_RESIZABLE);
    if (h.window != nullptr) h.renderer = SDL_CreateRenderer(h.window, -1, SDL_RENDERER_SOFTWARE);
    if (h.renderer != nullptr) {
        h.graphics = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, VGA_WIDTH,
                                       VGA_HEIGHT);
        h.text = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 400);
    }
    if (h.graphics == nullptr || h.text == nullptr) {
        // Without a window there is no screen and no input: say so rather than run blind.
        std::fprintf(stderr, "Veldor: cannot open its window: %s\n", SDL_GetError());
        std::exit(1);
    }
    h.font = load_text_font();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    h.force_present = true;
}

void host_pump(HostPump why) {
    SdlHost& h = sdl();
    if (!h.video_started || machine_closing()) return;
    if (h.hold_polls > 0 && why != HostPump::WaitForInput) {
        if (why == HostPump::MousePoll) --h.hold_polls;
        present_if_changed(h);
        return;
    }
    h.hold_polls = 0;
    SDL_Event e;
    bool got_event = false;
    while (SDL_PollEvent(&e)) {
        got_event = true;
        handle_event(h, e);
        if (is_button_event(e)) {
            h.hold_polls = BUTTON_HOLD_POLLS;
            break;
        }
    }
    if (got_event) {
        h.idle_polls = 0;
    } else if (why == HostPump::WaitForInput || ++h.idle_polls >= IDLE_POLLS_BEFORE_WAIT) {
        // Nothing new: sleep until the next event, a few milliseconds at most.
        present_if_changed(h);
        if (SDL_WaitEventTimeout(&e, why == HostPump::WaitForInput ? INPUT_WAIT_MS : IDLE_WAIT_MS)) {
            h.idle_polls = 0;
            handle_event(h, e);
            while (!is_button_event(e) && SDL_PollEvent(&e)) handle_event(h, e);
            if (is_button_event(e)) h.hold_polls = BUTTON_HOLD_POLLS;
        }
    }
    present_if_changed(h);
}

void host_warp_pointer(int mouse_x, int mouse_y) {
    SdlHost& h = sdl();
    if (h.window == nullptr) return;
    SDL_Rect r = picture_rect(h);
    int window_x = r.x + (2 * mouse_x + 1) * r.w / 1280;
    int window_y = r.y + (2 * mouse_y + 1) * r.h / 400;
    SDL_WarpMouseInWindow(h.window, window_x, window_y);
}

bool host_typed_line(char*, int) { return false; }
