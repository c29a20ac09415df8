// The receive: C-Kermit takes the files in binary mode into a private folder inside the
// current one, where an incomplete file is discarded; a whole one is then renamed into
// the current folder under a safe name that no other file has.
#include "services/kermit_receive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/process.h"

namespace {

// Kermit's own retries are not what ends a wait: the job's timeouts are. Four seconds a
// packet, and more tries than any timeout here lasts.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 99;
constexpr int LONGEST_NAME = 64;

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void kermit_commands(char* out, int size, const SerialLine& line, const char* folder, const char* name) {
    kermit_line_commands(out, size, line, PACKET_TIMEOUT_S, RETRY_LIMIT);
    size_t used = std::strlen(out);
    char transfer[64];
    if (name[0] != '\0') {
        std::snprintf(transfer, sizeof transfer, "get %s", name);
    } else {
        copy_text(transfer, sizeof transfer, "receive");
    }
    // Names as they come (no case changed), no folder part, no file replaced, and a file
    // that does not arrive whole is not kept.
    std::snprintf(out + used, static_cast<size_t>(size) - used,
                  "set file names literal, set receive pathnames off, set file collision rename, "
                  "set file incomplete discard, cd %s, if fail exit 1, %s, if fail exit 1, exit 0",
                  folder, transfer);
}

// A whole file, as the display reported it, whose local name is a plain name in the folder.
bool usable(const KermitFile& file) {
    const char* name = file.local_name;
    return file.complete && name[0] != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Renames without ever replacing a file: EEXIST when the name is taken.
int rename_new(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a link fails just as well on a name taken.
    if (::link(from, to) != 0) return errno;
    ::unlink(from);
    return 0;
}

}  // namespace

void safe_received_name(const char* sent, char out[RECEIVED_NAME_SIZE]) {
    const char* base = sent;
    for (const char* p = sent; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    }
    int length = 0;
    for (const char* p = base; *p != '\0' && length < LONGEST_NAME; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool plain = (ch < 0x80 && std::isalnum(ch)) || ch == '.' || ch == '_' || ch == '-';
        out[length++] = plain ? static_cast<char>(ch) : '_';
    }
    out[length] = '\0';
    // No hidden file and nothing a command could take for an option.
    if (out[0] == '.' || out[0] == '-') out[0] = '_';
    if (length == 0) copy_text(out, RECEIVED_NAME_SIZE, "RECEIVED");
}

bool receive_job_start(ReceiveJob& job, const char* name, const SerialLine& line, const ReceiveTimeouts& timeouts) {
    job = ReceiveJob{};
    job.timeouts = timeouts;
    job.get = name != nullptr && name[0] != '\0';
    copy_text(job.line_device, SERIAL_DEVICE_SIZE, line.device);
    if (!kermit_transfer_checks(job.get ? name : nullptr, line.device, job.reason)) return false;
    copy_text(job.folder, sizeof job.folder, ".veldor-receive-XXXXXX");
    if (::mkdtemp(job.folder) == nullptr) {
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot write in this folder: %s", std::strerror(errno));
        job.folder[0] = '\0';
        return false;
    }
    char commands[1024];
    kermit_commands(commands, sizeof commands, line, job.folder, job.get ? name : "");
    if (!kermit_start(job.kermit, commands, job.reason)) {
        receive_job_discard(job);
        return false;
    }
    job.started_ms = job.moved_ms = now_ms();
    return true;
}

bool receive_job_step(ReceiveJob& job, int wait_ms) {
    kermit_read(job.kermit, job.display, wait_ms);
    int64_t now = now_ms();
    if (job.display.changes != job.changes_seen) {
        job.changes_seen = job.display.changes;
        job.moved_ms = now;
    }
    if (!job.kermit.running || process_stop_signal() != 0) return false;
    if (job.display.changes == 0) {
        int limit = job.get ? job.timeouts.answer_ms : job.timeouts.wait_ms;
        if (now - job.started_ms >= limit) {
            job.timed_out = true;
            if (job.get) {
                std::snprintf(job.reason, SEND_REASON_SIZE,
                              "No answer within %d s: is the calculator's server started (SERVER)?", limit / 1000);
            } else {
                std::snprintf(job.reason, SEND_REASON_SIZE, "Nothing came from the calculator within %d s",
                              limit / 1000);
            }
            return false;
        }
    } else if (now - job.moved_ms >= job.timeouts.stall_ms) {
        job.timed_out = true;
        std::snprintf(job.reason, SEND_REASON_SIZE, "The transfer broke off: nothing came for %d s",
                      job.timeouts.stall_ms / 1000);
        return false;
    }
    return true;
}

long receive_job_bytes(const ReceiveJob& job) {
    long total = 0;
    int files = job.display.files < KERMIT_DISPLAY_FILES ? job.display.files : KERMIT_DISPLAY_FILES;
    for (int i = 0; i < files; ++i) total += job.display.file[i].bytes;
    return total;
}

int receive_job_finish(ReceiveJob& job) {
    bool was_running = job.kermit.running;
    if (!was_running) kermit_read(job.kermit, job.display, 0);  // what Kermit wrote last
    kermit_display_end(job.display);
    int status = job.kermit.exit_status;
    kermit_end(job.kermit, job.line_device);
    if (was_running && !job.timed_out) {
        job.cancelled = true;
        copy_text(job.reason, SEND_REASON_SIZE, "Cancelled");
    } else if (!was_running && status != 0) {
        kermit_failure_reason(job.display, status, job.line_device, job.reason);
    }
    int whole = 0;
    int files = job.display.files < KERMIT_DISPLAY_FILES ? job.display.files : KERMIT_DISPLAY_FILES;
    for (int i = 0; i < files; ++i) {
        if (usable(job.display.file[i])) ++whole;
    }
    if (whole == 0 && job.reason[0] == '\0') copy_text(job.reason, SEND_REASON_SIZE, "Nothing came from the calculator");
    return job.cancelled ? 0 : whole;
}

bool received_file(const ReceiveJob& job, int index, ReceivedFile& file) {
    int files = job.display.files < KERMIT_DISPLAY_FILES ? job.display.files : KERMIT_DISPLAY_FILES;
    for (int i = 0, seen = 0; i < files; ++i) {
        const KermitFile& shown = job.display.file[i];
        if (!usable(shown)) continue;
        if (seen++ != index) continue;
        file.sent_name = shown.sent_name;
        std::snprintf(file.path, sizeof file.path, "%s/%s", job.folder, shown.local_name);
        struct stat info;
        file.bytes = ::stat(file.path, &info) == 0 ? static_cast<long>(info.st_size) : -1;
        return true;
    }
    return false;
}

bool receive_keep(ReceiveJob& job, int index, const char* extension, char kept[RECEIVED_NAME_SIZE]) {
    ReceivedFile file;
    if (!received_file(job, index, file) || file.bytes < 0) {
        copy_text(job.reason, SEND_REASON_SIZE, "The file that came is gone");
        return false;
    }
    char name[RECEIVED_NAME_SIZE];
    safe_received_name(file.sent_name, name);
    const char* dot = std::strrchr(name, '.');
    char stem[RECEIVED_NAME_SIZE];
    char tail[RECEIVED_NAME_SIZE];
    if (dot != nullptr && dot != name) {
        std::snprintf(stem, sizeof stem, "%.*s", static_cast<int>(dot - name), name);
        copy_text(tail, sizeof tail, dot);
    } else {
        copy_text(stem, sizeof stem, name);
        copy_text(tail, sizeof tail, extension != nullptr ? extension : "");
    }
    for (int number = 0; number < 1000; ++number) {
        char candidate[RECEIVED_NAME_SIZE];  // the name is at most LONGEST_NAME, the extension short
        if (number == 0) {
            std::snprintf(candidate, sizeof candidate, "%.64s%.64s", stem, tail);
        } else {
            std::snprintf(candidate, sizeof candidate, "%.64s-%d%.64s", stem, number, tail);
        }
        int error = rename_new(file.path, candidate);
        if (error == 0) {
            copy_text(kept, RECEIVED_NAME_SIZE, candidate);
            return true;
        }
        if (error != EEXIST) {
            std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot keep %.40s: %s", candidate, std::strerror(error));
            return false;
        }
    }
    std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot keep %.40s: every name up to %.40s-999 is taken", name, stem);
    return false;
}

void receive_job_discard(ReceiveJob& job) {
    if (job.folder[0] == '\0') return;
    // Only Kermit's files are in there: one level, no folders.
    int folder = ::open(job.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder >= 0) {
        if (DIR* entries = ::fdopendir(folder)) {
            while (dirent* entry = ::readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                    ::unlinkat(::dirfd(entries), entry->d_name, 0);
                }
            }
            ::closedir(entries);
        } else {
            ::close(folder);
        }
    }
    ::rmdir(job.folder);
    job.folder[0] = '\0';
}
