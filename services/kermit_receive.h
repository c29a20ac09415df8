// Receiving files from the calculator over a serial line, with C-Kermit doing the protocol:
// a GET from the calculator's Kermit server, or a RECEIVE that waits for it to send.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/child_process.h"
#include "services/kermit_line.h"

// How long a receive may take to begin, and how long a begun one may stand still.
struct ReceiveTimeouts {
    int answer_ms = transfer_timeout_ms(30'000);   // a GET that no server answers
    int wait_ms = transfer_timeout_ms(120'000);    // a wait for the calculator to send
    int stall_ms = transfer_timeout_ms(20'000);    // a transfer that stops in the middle
};

constexpr int RECEIVED_NAME_SIZE = 160;

// A file that arrived whole, still in the private folder.
struct ArrivedFile {
    std::string sent_name;   // as the other side named it (as Kermit stored it when its display lost it)
    std::string local_name;  // its name in the private folder
};

// One transfer under way. The files come into a private folder inside the current one
// (so that the last step is a rename, and no part-file ever has a final name), which the
// job holds locked (flock) while it lasts.
struct ReceiveJob {
    ChildProcess kermit;
    KermitDisplay display;
    char folder[64] = "";   // the private folder, relative to the current one
    int folder_fd = -1;     // held open and locked while the job has the folder
    std::vector<ArrivedFile> arrived;  // set by receive_job_finish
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
// A file is whole when Kermit's display showed it done, or, for a name the display could
// not carry (control characters, a long name), when the transfer ended well or the file
// is not the last one begun.
int receive_job_finish(ReceiveJob& job);

// A file that arrived (index from 0, in the order they came): its name as the other side
// gave it, its path in the private folder and its size (-1 once it has left the folder).
// False past the last one.
struct ReceivedFile {
    std::string sent_name;
    std::string path;
    long bytes;
};
bool received_file(const ReceiveJob& job, int index, ReceivedFile& file);

// Moves a file that arrived into the current folder under its name made safe (see
// safe_received_name), with `extension` added when the name has no dot, never over an
// existing file and never as the editor's own VELDOR.CFG or a recovery file
// (VELDOR-RECOVERED.GRO, VELDOR-RECOVERED-N.GRO): the first free of NAME.GRO, NAME-1.GRO,
// ... The name kept goes into `kept`. False with the reason when it cannot be moved.
bool receive_keep(ReceiveJob& job, int index, const char* extension, char kept[RECEIVED_NAME_SIZE]);

// Removes the private folder and any file left in it.
void receive_job_discard(ReceiveJob& job);

// Removes the private folders of receives under way, at once: the program is ending
// abruptly (a signal, a lost display). Called from the program's loops, never a handler.
void receive_jobs_discard();

// Removes, from the current folder, the private folders that receives ended by a kill
// left: over a minute old and held by no running receive.
void receive_leftovers_remove();

// The name made safe, as receive_keep uses it (exposed for tests): no folder part; letters,
// digits, ".", "_" and "-" kept, any other byte (a control character among them) as "_";
// cut to 64 characters, which every file system takes; no leading "." or "-"; NONAME for
// a name that leaves nothing.
void safe_received_name(const char* sent, char out[RECEIVED_NAME_SIZE]);
