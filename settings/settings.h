// The settings file VELDOR.CFG: print resolution and printer port.
#pragma once
#include <cstdint>

// Print resolution 1..4 and printer port 0..1.
extern int16_t resolution_index;
extern int16_t printer_port;

// Reads VELDOR.CFG from the current directory; resolution 3 and port 0 without it.
void read_settings();

// The values as before any settings file was read.
void settings_reset();
