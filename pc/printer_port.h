// The two parallel ports and the sinks their print jobs go to.
#pragma once
#include <cstdint>
#include "pc/regs.h"

// Status bits of the printer BIOS.
constexpr uint8_t PRINTER_TIMEOUT = 0x01;      // alone: the byte was not taken yet, send it again
constexpr uint8_t PRINTER_IO_ERROR = 0x08;     // the job has failed
constexpr uint8_t PRINTER_SELECTED = 0x10;
constexpr uint8_t PRINTER_ACKNOWLEDGE = 0x40;  // while ending a job: every byte has been taken
constexpr uint8_t PRINTER_NOT_BUSY = 0x80;

// How long a sink may take no byte at all before its job fails, and how long a command
// may run on after the job's last byte before it is stopped and the job fails.
constexpr uint32_t PRINTER_STALL_MS = 30'000;
constexpr uint32_t PRINTER_COMMAND_EXIT_MS = 60'000;

// Printer BIOS INT 17h, DX = port 0 or 1. The sink's writes never block; a call waits
// for it a few milliseconds at most.
//   AH=0 send the byte in AL (the job's sink opens at its first byte). NOT_BUSY: taken;
//        TIMEOUT alone: the sink takes nothing now and the byte was not taken, send it
//        again; IO_ERROR: the job has failed (a sink that cannot be opened or written, or
//        one that took no byte for PRINTER_STALL_MS).
//   AH=1 initialise: the job under way is dropped; a command sink's process group is
//        ended and a file the job created is removed.
//   AH=2 read status, which also ends the job under way a step at a time: while its
//        bytes still go out or its command runs, AH lacks NOT_BUSY (with ACKNOWLEDGE once
//        every byte has been taken); then NOT_BUSY, or IO_ERROR for a job that failed
//        (a command that exits non-zero or outlives PRINTER_COMMAND_EXIT_MS).
void int17(Regs& r);

// Why the last job on the port failed, in one line (empty when it did not): a sink that
// cannot be opened or written ("No space left on device"), an empty printer command, a
// command that exited non-zero ("the printer command exited with status 1") and so on.
constexpr int PRINTER_CAUSE_SIZE = 160;
const char* printer_failure_cause(int port);

// Drops any job under way as AH=1 does (the window was closed, the program is ending).
void printer_ports_discard();
