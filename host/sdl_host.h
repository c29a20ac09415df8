// The SDL2 host's state shared by its files: video (sdl_video.cpp), input
// (sdl_input.cpp), the wait (sdl_wait.cpp) and the clipboard (sdl_clipboard.cpp). Only
// those files include it.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/button_sync.h"
#include "pc/text_font.h"
#include "pc/vga.h"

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
    std::chrono::steady_clock::time_point last_look{};  // the last look at SDL's event queue
    bool force_present = true;
    Uint32 last_check_ms = 0;    // the last look for changes to show
    Uint32 last_present_ms = 0;  // the last time something was shown
    // What the window shows now, to present only what changed.
    uint8_t shown_mode = 0xFF;
    uint8_t shown_framebuffer[VGA_FRAMEBUFFER_BYTES] = {};
    uint8_t shown_dac[768] = {};
    uint16_t shown_text[TEXT_COLUMNS * TEXT_ROWS] = {};
    int shown_cursor = -1;
    bool shown_blink = false;
    // The graphics screen's 256 colours in the window surface's pixel format, made again
    // when the DAC shown changes (a format of 0: none made yet).
    uint32_t graphics_colours[256] = {};
    Uint32 graphics_colours_format = 0;
    Uint16 key_down_mod = 0;  // the modifiers of the last key press (its text input follows it)
    std::vector<std::string> dropping;  // the files of a drop under way
    ButtonSync button_sync;             // the driver's buttons beside the X server's
    Uint32 last_button_look_ms = 0;
};

SdlHost& sdl();

// Video: starts SDL's video once (the window opens at the first mode set).
void start_video(SdlHost& h);

// Video: where the picture lies in the window.
SDL_Rect picture_rect(SdlHost& h);

// Video: shows what changed on the screen, at most once a display frame unless at_once;
// true when something was shown.
bool present_if_changed(SdlHost& h, bool at_once);

// Video: milliseconds until the next display frame may be shown (0: now).
int ms_until_next_frame(SdlHost& h);

// Video: true when the screen differs from what the window shows.
bool screen_changed(SdlHost& h);

// Video: milliseconds until the text cursor's blink changes, or -1 when none shows.
int ms_to_cursor_blink(SdlHost& h);

// Input: takes one SDL event into the machine.
void handle_event(SdlHost& h, const SDL_Event& e);

// The earlier of two timeouts where -1 means none.
inline int earlier(int a, int b) { return a < 0 ? b : b < 0 ? a : a < b ? a : b; }

// The wait: sleeps until an event, a signal, a job's descriptor or the next thing due
// (within due_ms at the latest unless it is -1); true when input waits to be taken.
bool wait_for_event(SdlHost& h, int due_ms);
