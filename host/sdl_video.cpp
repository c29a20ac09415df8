// The SDL2 host's video: the window, the picture's place and scale, the text screen's
// glyphs, and presenting only what changed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>

#include "pc/host.h"
#include "pc/machine.h"
#include "host/sdl_host.h"
#include "host/compose_cache.h"
#include "services/utf8_text.h"
#include "veldor_icon.h"

namespace {

constexpr int DEFAULT_SCALE = 3;
constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 CURSOR_BLINK_MS = 267;  // the VGA text cursor blinks at about 1.9 Hz

// Xlib's handlers: the window destroyed by another client, or the display connection lost.
// Either way the program ends at once with one line, instead of Xlib's report or a wait.
int on_x_error(Display*, XErrorEvent*) { machine_display_lost(); }
int on_x_io_error(Display*) { machine_display_lost(); }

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

// The window's title as X clients read it: _NET_WM_NAME in UTF-8 for today's window managers,
// WM_NAME in Latin-1 (STRING) or, beyond Latin-1, in compound text for the older ones. SDL
// sets both only when the title converts to the locale's character set.
void set_x11_title(SdlHost& h, const std::string& title) {
    if (h.x11_display == nullptr) return;
    Display* display = h.x11_display;
    Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(display, h.x11_window, XInternAtom(display, name, False), utf8_string, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    }
    std::string latin1;
    XTextProperty property = {};
    bool made = false;
    if (utf8_to_latin1(title, latin1)) {
        property.value = reinterpret_cast<unsigned char*>(latin1.data());
        property.encoding = XA_STRING;
        property.format = 8;
        property.nitems = latin1.size();
    } else {
        char* list[] = {const_cast<char*>(title.c_str())};
        made = Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) == Success;
        if (!made) {
            latin1.assign(title.size(), '?');
            property = {reinterpret_cast<unsigned char*>(latin1.data()), XA_STRING, 8, latin1.size()};
        }
    }
    XSetWMName(display, h.x11_window, &property);
    XSetWMIconName(display, h.x11_window, &property);
    if (made) XFree(property.value);
    XFlush(display);
}

// The program's icon, drawn from the same 16 x 16 GROB as the installed one and built into
// the program, so that a run from the build folder shows it too: each pixel as a 4 x 4
// square, set pixels black on white.
void set_window_icon(SdlHost& h) {
    constexpr int SIDE = VELDOR_ICON_SIDE, SCALE = 4;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, SIDE * SCALE, SIDE * SCALE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    const char* digits = VELDOR_ICON_DIGITS;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10; };
    constexpr int ROW_BYTES = (SIDE + 7) / 8;
    for (int y = 0; y < SIDE * SCALE; ++y) {
        uint32_t* out = surface_row(icon, y);
        for (int x = 0; x < SIDE * SCALE; ++x) {
            int px = x / SCALE, py = y / SCALE;
            // Two digits a byte, the low nibble first; within a nibble the low bit is the left pixel.
            int digit = (py * ROW_BYTES + px / 8) * 2 + (px % 8) / 4;
            bool set = (nibble(digits[digit]) >> (px % 4)) & 1;
            out[x] = set ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    SDL_SetWindowIcon(h.window, icon);
    SDL_FreeSurface(icon);
}

// The DAC's 256 colours in the surface's format, made once for each DAC shown (and surface
// format): a pointer's move draws a few rows, and mapping every colour each time was most of it.
const uint32_t* graphics_colours(SdlHost& h, const SDL_Surface* surface) {
    if (h.graphics_colours_format != surface->format->format) {
        const VgaState& v = vga();
        for (int i = 0; i < 256; ++i) {
            uint32_t rgb = static_cast<uint32_t>(dac_to_8bit(v.dac[3 * i])) << 16 |
                           static_cast<uint32_t>(dac_to_8bit(v.dac[3 * i + 1])) << 8 | dac_to_8bit(v.dac[3 * i + 2]);
            h.graphics_colours[i] = surface_colour(surface, rgb);
        }
        h.graphics_colours_format = surface->format->format;
    }
    return h.graphics_colours;
}

// Columns x0..x1 of screen rows y0..y1 at a whole scale: each pixel widened, each row
// copied down.
void draw_graphics(SdlHost& h, SDL_Surface* surface, const SDL_Rect& r, int x0, int x1, int y0, int y1) {
    const VgaState& v = vga();
    const uint32_t* colour_of = graphics_colours(h, surface);
    int scale = r.w / VGA_WIDTH;
    size_t row_bytes = sizeof(uint32_t) * static_cast<size_t>((x1 - x0 + 1) * scale);
    for (int y = y0; y <= y1; ++y) {
        uint32_t* first = surface_row(surface, r.y + y * scale) + r.x + x0 * scale;
        uint32_t* out = first;
        const uint8_t* in = v.framebuffer + y * VGA_WIDTH;
        for (int x = x0; x <= x1; ++x) {
            uint32_t c = colour_of[in[x]];
            for (int k = 0; k < scale; ++k) *out++ = c;
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(surface_row(surface, r.y + y * scale + k) + r.x + x0 * scale, first, row_bytes);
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

// The columns where a screen row differs from the row shown; false when it does not. The
// ends are found eight pixels at a time, then within the word that differs.
bool row_change(const SdlHost& h, int y, int& x0, int& x1) {
    static_assert(VGA_WIDTH % 8 == 0);
    const uint8_t* now = vga().framebuffer + y * VGA_WIDTH;
    const uint8_t* shown = h.shown_framebuffer + y * VGA_WIDTH;
    if (std::memcmp(now, shown, VGA_WIDTH) == 0) return false;
    auto word_differs = [&](int x) {
        uint64_t a, b;
        std::memcpy(&a, now + x, 8);
        std::memcpy(&b, shown + x, 8);
        return a != b;
    };
    x0 = 0;
    while (!word_differs(x0)) x0 += 8;
    while (now[x0] == shown[x0]) ++x0;
    x1 = VGA_WIDTH - 8;
    while (!word_differs(x1)) x1 -= 8;
    x1 += 7;
    while (now[x1] == shown[x1]) --x1;
    return true;
}

// Draws and shows only the changed part of each run of changed rows; false when the
// graphics screen is as shown.
bool present_changed_rows(SdlHost& h, SDL_Surface* surface, const SDL_Rect& r) {
    if (r.w < VGA_WIDTH || r.h < VGA_HEIGHT) return false;
    // Most looks find nothing changed: one comparison of the whole screen says so at a
    // quarter of the cost of the rows' one by one.
    if (std::memcmp(vga().framebuffer, h.shown_framebuffer, VGA_FRAMEBUFFER_BYTES) == 0) return false;
    int scale = r.w / VGA_WIDTH;
    SDL_Rect rects[VGA_HEIGHT];
    int count = 0;
    for (int y = 0; y < VGA_HEIGHT;) {
        int x0, x1;
        if (!row_change(h, y, x0, x1)) {
            ++y;
            continue;
        }
        int y0 = y;
        int rx0, rx1;
        while (++y < VGA_HEIGHT && row_change(h, y, rx0, rx1)) {
            x0 = std::min(x0, rx0);
            x1 = std::max(x1, rx1);
        }
        draw_graphics(h, surface, r, x0, x1, y0, y - 1);
        for (int row = y0; row < y; ++row) {
            std::memcpy(h.shown_framebuffer + row * VGA_WIDTH + x0, vga().framebuffer + row * VGA_WIDTH + x0,
                        static_cast<size_t>(x1 - x0 + 1));
        }
        rects[count++] = SDL_Rect{r.x + x0 * scale, r.y + y0 * scale, (x1 - x0 + 1) * scale, (y - y0) * scale};
    }
    if (count == 0) return false;
    SDL_UpdateWindowSurfaceRects(h.window, rects, count);
    return true;
}

// True when D-Bus knows where the session bus is: named in the environment, or the user
// bus of the login session ($XDG_RUNTIME_DIR/bus).
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return false;
    std::string bus = std::string(runtime) + "/bus";
    struct stat info;
    return ::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

SdlHost& sdl() {
    static SdlHost* host = new SdlHost;  // lives to the end of the program
    return *host;
}

void start_video(SdlHost& h) {
    if (h.video_started) return;
    h.video_started = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's class is the program's name, as the menu entry's StartupWMClass says, not
    // the editor's file name, so that docks put the window with its launcher. SDL reads these
    // from the environment; a user's own value stays.
    ::setenv("SDL_VIDEO_X11_WMCLASS", "veldor", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "veldor", 0);
    // Without a Wayland display, SDL's Wayland probe would only print a complaint: try X alone.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (wayland == nullptr || wayland[0] == '\0')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // With no session bus to reach, SDL's input-method support would have D-Bus autolaunch
    // one: a dbus-launch run at every start (a millisecond or two), and where dbus-x11 is
    // installed a bus daemon left running after the editor. No input method is on a bus that
    // is not there, so SDL is told there is none while it starts; children never see it.
    bool no_session_bus = !session_bus_named();
    if (no_session_bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool compose_cache = name_compose_cache();  // libX11 compiles the compose table once
    int started = SDL_Init(SDL_INIT_VIDEO);
    if (no_session_bus) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (compose_cache) ::unsetenv("XCOMPOSECACHE");
    if (started != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to its offscreen or dummy drivers without a display: no mouse there.
    h.real_display = driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Square pixels at an integer scale in graphics mode, the text screen scaled to fit with
// its aspect kept; centred either way.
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

int ms_to_cursor_blink(SdlHost& h) {
    if (h.window == nullptr || vga().mode != 0x03) return -1;
    return static_cast<int>(CURSOR_BLINK_MS - SDL_GetTicks() % CURSOR_BLINK_MS);
}

int ms_until_next_frame(SdlHost& h) {
    Uint32 since = SDL_GetTicks() - h.last_present_ms;
    return since >= FRAME_MS ? 0 : static_cast<int>(FRAME_MS - since);
}

bool screen_changed(SdlHost& h) {
    const VgaState& v = vga();
    if (h.force_present || v.mode != h.shown_mode) return true;
    if (v.mode == 0x13) {
        return std::memcmp(v.framebuffer, h.shown_framebuffer, sizeof h.shown_framebuffer) != 0 ||
               std::memcmp(v.dac, h.shown_dac, sizeof h.shown_dac) != 0;
    }
    bool blink = cursor_blink_on();
    return std::memcmp(v.text, h.shown_text, sizeof h.shown_text) != 0 || blink != h.shown_blink ||
           v.cursor_row * TEXT_COLUMNS + v.cursor_column != h.shown_cursor;
}

bool present_if_changed(SdlHost& h, bool at_once) {
    if (h.window == nullptr) return false;
    Uint32 now = SDL_GetTicks();
    if (!at_once && !h.force_present && now - h.last_check_ms < FRAME_MS) return false;
    h.last_check_ms = now;
    const VgaState& v = vga();
    SDL_Surface* surface = SDL_GetWindowSurface(h.window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    SDL_Rect r = picture_rect(h);
    r.w = std::min(r.w, surface->w - r.x);
    r.h = std::min(r.h, surface->h - r.y);
    bool blink = v.mode == 0x03 && cursor_blink_on();
    int cursor = v.cursor_row * TEXT_COLUMNS + v.cursor_column;
    bool whole = h.force_present || v.mode != h.shown_mode;
    if (!whole && v.mode == 0x13) {
        if (std::memcmp(v.dac, h.shown_dac, sizeof h.shown_dac) == 0) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            bool shown = present_changed_rows(h, surface, r);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            if (shown) h.last_present_ms = now;
            return shown;
        }
        whole = true;
    } else if (!whole) {
        whole = std::memcmp(v.text, h.shown_text, sizeof h.shown_text) != 0 || blink != h.shown_blink ||
                cursor != h.shown_cursor;
    }
    if (!whole) return false;
    h.force_present = false;
    h.shown_mode = v.mode;
    std::memcpy(h.shown_framebuffer, v.framebuffer, sizeof h.shown_framebuffer);
    std::memcpy(h.shown_dac, v.dac, sizeof h.shown_dac);
    h.graphics_colours_format = 0;
    std::memcpy(h.shown_text, v.text, sizeof h.shown_text);
    h.shown_cursor = cursor;
    h.shown_blink = blink;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_FillRect(surface, nullptr, surface_colour(surface, 0));
    if (v.mode == 0x13) {
        if (r.w >= VGA_WIDTH && r.h >= VGA_HEIGHT) draw_graphics(h, surface, r, 0, VGA_WIDTH - 1, 0, VGA_HEIGHT - 1);
    } else {
        draw_text(h, surface, r, blink);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(h.window);
    h.last_present_ms = now;
    return true;
}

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
    set_window_icon(h);
    set_x11_title(h, h.title);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    h.force_present = true;
}

void host_set_title(const char* title) {
    SdlHost& h = sdl();
    h.title = title;
    if (h.window == nullptr) return;
    SDL_SetWindowTitle(h.window, title);
    set_x11_title(h, h.title);
}

unsigned host_now_ms() { return SDL_GetTicks(); }

void host_show_screen() {
    SdlHost& h = sdl();
    h.force_present = true;
    present_if_changed(h, true);
}

void host_warp_pointer(int mouse_x, int mouse_y) {
    SdlHost& h = sdl();
    if (h.window == nullptr) return;
    SDL_Rect r = picture_rect(h);
    int window_x = r.x + (2 * mouse_x + 1) * r.w / 1280;
    int window_y = r.y + (2 * mouse_y + 1) * r.h / 400;
    SDL_WarpMouseInWindow(h.window, window_x, window_y);
}
