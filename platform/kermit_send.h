// Sending a file to the calculator over a serial line, with C-Kermit doing the protocol.
#pragma once
#include <cstdint>

#include "platform/child_process.h"

constexpr int CALCULATOR_NAME_SIZE = 9;  // eight characters and the terminating zero
constexpr int SEND_REASON_SIZE = 128;
constexpr int SERIAL_DEVICE_SIZE = 256;
constexpr const char* DEFAULT_SERIAL_LINE = "/dev/ttyUSB0";
constexpr long DEFAULT_SERIAL_SPEED = 9600;

// Puts the upper-cased name into `name` when the calculator takes it: a letter, then
// letters and digits, eight characters at most. False otherwise.
bool calculator_name(const char* typed, char name[CALCULATOR_NAME_SIZE]);

// The line and its speed.
struct SerialLine {
    char device[SERIAL_DEVICE_SIZE];
    long speed;
};

// Sets the line from a device name and a speed in text (nullptr: the defaults). False
// with the reason in one line when the device name or the speed is refused.
bool set_serial_line(SerialLine& line, const char* device, const char* speed, char reason[SEND_REASON_SIZE]);

// The line that VELDOR_SERIAL and VELDOR_BAUD name.
bool serial_line_from_environment(SerialLine& line, char reason[SEND_REASON_SIZE]);

// One transfer under way.
struct SendJob {
    ChildProcess kermit;
    char folder[SERIAL_DEVICE_SIZE] = "";     // the private folder holding the file sent
    char data_path[SERIAL_DEVICE_SIZE + 16] = "";
    long file_bytes = 0;
    long bytes_sent = 0;
    char segment[256] = "";  // the line of Kermit's display being read
    int segment_length = 0;
    char error_line[SEND_REASON_SIZE] = "";  // Kermit's last error message
    char last_line[SEND_REASON_SIZE] = "";   // its last other message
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
