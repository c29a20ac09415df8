// Receiving files from the calculator over a serial line, with C-Kermit doing the protocol:
// a GET from the calculator's Kermit server, or a RECEIVE that waits for it to send.
#pragma once
#include <cstdint>

#include "services/child_process.h"
#include "services/kermit_line.h"

// How long a receive may take to begin, and how long a begun one may stand still.
struct ReceiveTimeouts {
    int answer_ms = 30'000;   // a GET that no server answers
    int wait_ms = 120'000;    // a wait for the calculator to send
    int stall_ms = 20'000;    // a transfer that stops in the middle
};

constexpr int RECEIVED_NAME_SIZE = 160;

// One transfer under way. The files come into a private folder inside the current one
// (so that the last step is a rename, and no part-file ever has a final name).
struct ReceiveJob {
    ChildProcess kermit;
    KermitDisplay display;
    char folder[64] = "";   // the private folder, relative to the current one
    char line_device[SERIAL_DEVICE_SIZE] = "";
    bool get = false;       // asked the server for a name
    ReceiveTimeouts timeouts;
    int64_t started_ms = 0;
    int64_t moved_ms = 0;   // when the display last showed progress
    unsigned changes_seen = 0;
    long bytes_done = 0;    // the bytes of the files finished
    bool cancelled = false;
    bool timed_out = false;
    char reason[SEND_REASON_SIZE] = "";
};

// Starts receiving: `name` asks the server for that variable, an empty one waits for the
// calculator to send. False with job.reason when it cannot start (the line, the folder,
// kermit missing).
bool receive_job_start(ReceiveJob& job, const char* name, const SerialLine& line,
                       const ReceiveTimeouts& timeouts = ReceiveTimeouts{});

// Waits up to wait_ms for the transfer to move on; true while it still runs. Ends it when
// it takes longer than its timeouts allow.
bool receive_job_step(ReceiveJob& job, int wait_ms);

// The bytes received so far, over all files.
long receive_job_bytes(const ReceiveJob& job);

// Ends the transfer (a running one is cancelled). The count of files that arrived whole,
// which stay in the private folder for receive_keep; 0 with job.reason when none did (a
// transfer that broke off after some whole files keeps those and gives the reason too).
int receive_job_finish(ReceiveJob& job);

// A file that arrived (index from 0, in the order they came): its name as the other side
// gave it, its path in the private folder and its size (-1 once it has left the folder).
// False past the last one.
struct ReceivedFile {
    const char* sent_name;
    char path[RECEIVED_NAME_SIZE + 64];
    long bytes;
};
bool received_file(const ReceiveJob& job, int index, ReceivedFile& file);

// Moves a file that arrived into the current folder under its name made safe (letters,
// digits, ".", "_" and "-", no folder part), with `extension` added when the name has no
// dot, never over an existing file: the first free of NAME.GRO, NAME-1.GRO, ... The name
// kept goes into `kept`. False with the reason when it cannot be moved.
bool receive_keep(ReceiveJob& job, int index, const char* extension, char kept[RECEIVED_NAME_SIZE]);

// Removes the private folder and any file left in it.
void receive_job_discard(ReceiveJob& job);

// The name made safe, as receive_keep uses it (exposed for tests).
void safe_received_name(const char* sent, char out[RECEIVED_NAME_SIZE]);
