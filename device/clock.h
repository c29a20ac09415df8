// The time the editor measures its own long work by.
#pragma once
#include <cstdint>

// Timer ticks since the machine started, about 18.2 a second (INT 1Ah function 0).
uint32_t clock_ticks();
