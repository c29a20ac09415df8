// The system timer's tick count, as the BIOS time-of-day service gives it.
#pragma once
#include "pc/regs.h"

// The timer ticks 1,193,182 / 65,536 times a second, about 18.2.
constexpr double TIMER_TICKS_PER_SECOND = 1193182.0 / 65536.0;

// BIOS INT 1Ah, AH=0 read the tick count: CX:DX the ticks since the machine started, AL 0
// (no midnight has passed).
void int1a(Regs& r);
