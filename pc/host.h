// What a host (the SDL window or the test script) provides to the virtual PC.
#pragma once
#include <cstdint>

// Why the machine asks the host for events: a mouse poll (the script's clock), a
// keyboard test, or a wait for input that only a new event can end.
enum class HostPump { MousePoll, KeyTest, WaitForInput };

// True when the host has a real display with a pointing device behind it.
bool host_mouse_available();

// Called at the first video mode set: the host opens its window (if it has one).
void host_open_window();

// Sets the window's title; a window not open yet gets it when it opens.
void host_set_title(const char* title);

// Takes the host's pending events into the machine; may wait briefly when idle.
void host_pump(HostPump why);

// The host's clock in milliseconds (the scripted host's follows its polls).
unsigned host_now_ms();

// Moves the host's pointer to a driver position (INT 33h function 4).
void host_warp_pointer(int mouse_x, int mouse_y);

// A whole typed line the host already holds (the test script's typed lines);
// false when the line has to come from the keyboard.
bool host_typed_line(char* buffer, int size);

// Shows the screen as it is now, whatever the frame pacing (before work that may take long).
void host_show_screen();
