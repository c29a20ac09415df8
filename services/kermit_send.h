// Sending a file to the calculator over a serial line, with C-Kermit doing the protocol.
#pragma once
#include <cstdint>

#include "services/child_process.h"
#include "services/kermit_line.h"

// One transfer under way.
struct SendJob {
    ChildProcess kermit;
    char folder[SERIAL_DEVICE_SIZE] = "";     // the private folder holding the file sent
    char data_path[SERIAL_DEVICE_SIZE + 16] = "";
    long file_bytes = 0;
    long bytes_sent = 0;
    KermitDisplay display;
    char line_device[SERIAL_DEVICE_SIZE] = "";
    bool cancelled = false;
    char reason[SEND_REASON_SIZE] = "";
};

// Starts sending the bytes under the name; false with job.reason when it cannot start.
bool send_job_start(SendJob& job, const char* bytes, long count, const char* name, const SerialLine& line);

// Waits up to wait_ms for the transfer to move on; true while it still runs.
bool send_job_step(SendJob& job, int wait_ms);

// Ends the transfer (a running one is cancelled): 0 when the receiver acknowledged the
// whole file, -1 with job.reason otherwise.
int16_t send_job_finish(SendJob& job);
