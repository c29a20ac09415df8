// The transfer: the file goes into a private folder, and C-Kermit sends it from there as
// a binary file. Its transfer display gives the progress and its messages the reason of
// a failure.
#include "services/kermit_send.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/process.h"

namespace {

constexpr const char* DATA_FILE = "grob";
// Five tries of four seconds each: a line where nothing answers fails well within 30 s.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 4;

void take_output(SendJob& job, int wait_ms) {
    kermit_read(job.kermit, job.display, wait_ms);
    job.bytes_sent = job.display.file_bytes < job.file_bytes ? job.display.file_bytes : job.file_bytes;
}

void remove_files(SendJob& job) {
    if (job.data_path[0] != '\0') ::unlink(job.data_path);
    if (job.folder[0] != '\0') ::rmdir(job.folder);
    job.data_path[0] = job.folder[0] = '\0';
}

// A private folder for the file: under TMPDIR when its name is plain, else under /tmp.
bool make_folder(SendJob& job) {
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || !kermit_plain_path(base) || base[0] != '/') base = "/tmp";
    std::snprintf(job.folder, sizeof job.folder, "%s/veldor-send-XXXXXX", base);
    if (::mkdtemp(job.folder) == nullptr) {
        job.folder[0] = '\0';
        return false;
    }
    std::snprintf(job.data_path, sizeof job.data_path, "%s/%s", job.folder, DATA_FILE);
    return true;
}

bool write_data(const char* path, const char* bytes, long count) {
    FILE* file = std::fopen(path, "wbx");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
    return std::fclose(file) == 0 && ok;
}

// The line's settings and the send, as one command list.
void kermit_commands(char* out, int size, const SerialLine& line, const char* name, const char* path) {
    kermit_line_commands(out, size, line, transfer_timeout_s(PACKET_TIMEOUT_S), RETRY_LIMIT);
    size_t used = std::strlen(out);
    std::snprintf(out + used, static_cast<size_t>(size) - used, "send /as-name:%s %s, if fail exit 1, exit 0", name,
                  path);
}

}  // namespace

bool send_job_start(SendJob& job, const char* bytes, long count, const char* name, const SerialLine& line) {
    job = SendJob{};
    job.file_bytes = count;
    copy_text(job.line_device, SERIAL_DEVICE_SIZE, line.device);
    if (!kermit_transfer_checks(name, line.device, job.reason)) return false;
    if (!make_folder(job) || !write_data(job.data_path, bytes, count)) {
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot write the file to send: %s", std::strerror(errno));
        remove_files(job);
        return false;
    }
    char commands[1024];
    kermit_commands(commands, sizeof commands, line, name, job.data_path);
    if (!kermit_start(job.kermit, job.line_device, commands, job.reason)) {
        remove_files(job);
        return false;
    }
    return true;
}

bool send_job_step(SendJob& job, int wait_ms) {
    take_output(job, wait_ms);
    return job.kermit.running && process_stop_signal() == 0;
}

int16_t send_job_finish(SendJob& job) {
    bool was_running = job.kermit.running;
    if (!was_running) take_output(job, 0);  // what Kermit wrote last
    kermit_display_end(job.display);
    int status = job.kermit.exit_status;
    remove_files(job);
    kermit_end(job.kermit, job.line_device);
    if (was_running) {
        job.cancelled = true;
        copy_text(job.reason, SEND_REASON_SIZE, "Cancelled");
        return -1;
    }
    if (status == 0) return 0;
    kermit_send_failure_reason(job.display, status, job.line_device, job.reason);
    return -1;
}
