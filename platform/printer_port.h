// The two parallel ports and the sinks their print jobs go to.
#pragma once
#include <cstdint>
#include "platform/regs.h"

// Status bits of the printer BIOS.
constexpr uint8_t PRINTER_TIMEOUT = 0x01;
constexpr uint8_t PRINTER_IO_ERROR = 0x08;
constexpr uint8_t PRINTER_SELECTED = 0x10;
constexpr uint8_t PRINTER_NOT_BUSY = 0x80;

// Printer BIOS INT 17h, DX = port 0 or 1: AH=0 send the byte in AL (the job's sink opens at
// its first byte), AH=2 read status, which also ends the job under way: its sink is
// flushed and closed, and AH carries the error bits of anything that failed in the job.
void int17(Regs& r);

// Drops any job under way without finishing it (the window was closed).
void printer_ports_discard();
