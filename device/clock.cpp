// The BIOS tick count over INT 1Ah.
#include "device/clock.h"

#include "pc/regs.h"
#include "pc/timer.h"

uint32_t clock_ticks() {
    Regs r;
    r.set_ah(0x00);
    int1a(r);
    return static_cast<uint32_t>(r.cx) << 16 | r.dx;
}
