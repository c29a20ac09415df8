// The BIOS tick count, taken from the host's clock.
#include "pc/timer.h"

#include <cstdint>

#include "pc/host.h"

void int1a(Regs& r) {
    switch (r.ah()) {
    case 0x00: {  // read system clock counter
        uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(host_now_ms()) * 1193182u / 65536000u);
        r.cx = static_cast<uint16_t>(ticks >> 16);
        r.dx = static_cast<uint16_t>(ticks & 0xFFFF);
        r.set_al(0);
        return;
    }
    default:
        return;
    }
}
