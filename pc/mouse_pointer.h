// The mouse driver's pointer: drawn into the framebuffer through its masks (or as an inverted
// text cell), with the pixels under it saved and put back. Works on the driver's state it is
// handed.
#pragma once
#include <cstdint>

#include "pc/mouse_driver_state.h"
#include "pc/vga.h"

// Puts back what lay under the drawn pointer.
void pointer_restore_background(DriverState& d);

// Brings the drawn pointer up to date with the position, shape and hide counter.
void pointer_update(DriverState& d);

// The framebuffer as it would be with the pointer hidden.
void pointer_screen_without(const DriverState& d, uint8_t screen[VGA_FRAMEBUFFER_BYTES]);
