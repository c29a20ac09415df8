// The transfer: the file goes into a private folder, and C-Kermit sends it from there as
// a binary file. Its transfer display gives the progress and its messages the reason of
// a failure.
#include "platform/kermit_send.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"

namespace {

// Runs one Kermit transfer as a child process, from a temporary copy of the data. send_job_start
// checks the input, writes the copy and starts the child; send_job_step is then called repeatedly
// to feed its output to the display reader; send_job_finish must follow a successful start, since
// it removes the copy, reaps the child and settles the result. All state lives in the SendJob, and
// a failed start cleans up after itself.
constexpr const char* DATA_FILE = "grob";
// Five tries of four seconds each: a line where nothing answers fails well within 30 s.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 4;

void copy_text(char* out, int size, const char* text) { std::snprintf(out, static_cast<size_t>(size), "%s", text); }

void take_output(SendJob& job, const char* bytes, int count) {
    kermit_display_take(job.display, bytes, count);
    // The count is capped at the file's size: if the display reports 1024 bytes for a file of
    // 1000, progress stops at 1000.
    job.bytes_sent = job.display.file_bytes < job.file_bytes ? job.display.file_bytes : job.file_bytes;
}

// The file goes first because rmdir removes only an empty folder. Clearing both paths makes a
// second call do nothing.
void remove_files(SendJob& job) {
    if (job.data_path[0] != '\0') ::unlink(job.data_path);
    if (job.folder[0] != '\0') ::rmdir(job.folder);
    job.data_path[0] = job.folder[0] = '\0';
}

// A private folder for the file: under TMPDIR when its name is plain, else under /tmp.
bool make_folder(SendJob& job) {
    const char* base = std::getenv("TMPDIR");
    // The path ends up inside Kermit's command text, so a TMPDIR that is not plain or not absolute
    // is passed over.
    if (base == nullptr || !kermit_plain_path(base) || base[0] != '/') base = "/tmp";
    std::snprintf(job.folder, sizeof job.folder, "%s/veldor-send-XXXXXX", base);
    if (::mkdtemp(job.folder) == nullptr) {
        // mkdtemp made nothing, so the path is cleared and remove_files will not try to remove it.
        job.folder[0] = '\0';
        return false;
    }
    std::snprintf(job.data_path, sizeof job.data_path, "%s/%s", job.folder, DATA_FILE);
    return true;
}

bool write_data(const char* path, const char* bytes, long count) {
    // The x makes fopen fail if the file already exists, instead of writing into it.
    FILE* file = std::fopen(path, "wbx");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
    // fclose comes first in the test so that the stream is closed even after a short write; it
    // also reports errors from the last flush.
    return std::fclose(file) == 0 && ok;
}

// The line's settings and the send, as one command list.
void kermit_commands(char* out, int size, const SerialLine& line, const char* name, const char* path) {
    kermit_line_commands(out, size, line, PACKET_TIMEOUT_S, RETRY_LIMIT);
    size_t used = std::strlen(out);
    // The exit codes carry the result: send_job_finish takes 0 as success and anything else as a
    // failure to explain.
    std::snprintf(out + used, static_cast<size_t>(size) - used, "send /as-name:%s %s, if fail exit 1, exit 0", name,
                  path);
}

}  // namespace

bool send_job_start(SendJob& job, const char* bytes, long count, const char* name, const SerialLine& line) {
    // This forgets any earlier child and folder, so a job must be finished before it is started
    // again.
    job = SendJob{};
    job.file_bytes = count;
    copy_text(job.line_device, SERIAL_DEVICE_SIZE, line.device);
    char check[CALCULATOR_NAME_SIZE];
    // The name must already be in the form calculator_name produces: "abc" becomes "ABC", differs
    // and is refused.
    if (!calculator_name(name, check) || std::strcmp(check, name) != 0 || !kermit_plain_path(line.device)) {
        copy_text(job.reason, SEND_REASON_SIZE, "Bad name or line");
        return false;
    }
    if (!serial_line_usable(line.device, job.reason)) return false;
    if (!make_folder(job) || !write_data(job.data_path, bytes, count)) {
        // The reason is composed before the cleanup, whose system calls may change errno.
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot write the file to send: %s", std::strerror(errno));
        remove_files(job);
        return false;
    }
    char commands[1024];
    kermit_commands(commands, sizeof commands, line, name, job.data_path);
    const char* argv[] = {"kermit", "-Y", "-H", "-C", commands, nullptr};
    ChildStart started = child_start(job.kermit, argv);
    if (started != ChildStart::Started) {
        copy_text(job.reason, SEND_REASON_SIZE,
                  started == ChildStart::NotFound ? "kermit not found: install the ckermit package"
                                                  : "kermit could not be started");
        remove_files(job);
        return false;
    }
    return true;
}

bool send_job_step(SendJob& job, int wait_ms) {
    char output[512];
    int got = child_read(job.kermit, output, sizeof output, wait_ms);
    // Only the first read waits; the rest empty what is already there, so the display does not lag
    // behind.
    while (got > 0) {
        take_output(job, output, got);
        got = child_read(job.kermit, output, sizeof output, 0);
    }
    // A terminating signal also ends the caller's loop, with the child still running;
    // send_job_finish then treats the job as cancelled.
    return job.kermit.running && process_stop_signal() == 0;
}

int16_t send_job_finish(SendJob& job) {
    bool was_running = job.kermit.running;
    if (!was_running) {
        char output[512];  // what Kermit wrote last
        for (int got; (got = child_read(job.kermit, output, sizeof output, 0)) > 0;) take_output(job, output, got);
    }
    kermit_display_end(job.display);
    // Taken before child_end, which may set a new exit status when it has to stop the child.
    int status = job.kermit.exit_status;
    remove_files(job);
    pid_t pid = job.kermit.pid;
    child_end(job.kermit);
    // A killed Kermit gets no chance to remove its own lock on the line, so it is done here.
    // SIGKILL is 9, which makes the status 137.
    if (job.kermit.exit_status == 128 + SIGKILL) kermit_remove_lock(job.line_device, pid);
    if (was_running) {
        job.cancelled = true;
        copy_text(job.reason, SEND_REASON_SIZE, "Cancelled");
        return -1;
    }
    if (status == 0) return 0;
    kermit_failure_reason(job.display, status, job.line_device, job.reason);
    return -1;
}
