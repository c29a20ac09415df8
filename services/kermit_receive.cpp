// The receive: C-Kermit takes the files in binary mode into a private folder inside the
// current one, where an incomplete file is discarded; a whole one is then renamed into
// the current folder under a safe name that no other file has.
#include "services/kermit_receive.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "services/process.h"

namespace {

// Kermit's own retries are not what ends a wait: the job's timeouts are. Four seconds a
// packet, and more tries than any timeout here lasts.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 99;
constexpr int LONGEST_NAME = 64;
constexpr const char* FOLDER_PREFIX = ".veldor-receive-";
constexpr int LEFTOVER_SECONDS = 60;

// The private folders of the receives under way, for an abrupt end.
std::vector<std::string>& folders_in_use() {
    static std::vector<std::string> folders;
    return folders;
}

// Empties a private folder (only Kermit's files are in there: one level, no folders, no
// link followed) and removes it.
void remove_folder(const char* path) {
    int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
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
    ::rmdir(path);
}

// An ordinary file in the private folder, with when it was last written.
struct FolderFile {
    std::string name;
    struct timespec written;
    bool claimed = false;
};

bool written_before(const FolderFile& a, const FolderFile& b) {
    if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec < b.written.tv_sec;
    if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec < b.written.tv_nsec;
    return a.name < b.name;
}

// The ordinary files of a folder, oldest first: the order Kermit wrote them.
std::vector<FolderFile> files_in(const char* folder) {
    std::vector<FolderFile> files;
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return files;
    DIR* entries = ::fdopendir(fd);
    if (entries == nullptr) {
        ::close(fd);
        return files;
    }
    while (dirent* entry = ::readdir(entries)) {
        struct stat info;
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        files.push_back(FolderFile{entry->d_name, info.st_mtim});
    }
    ::closedir(entries);
    std::sort(files.begin(), files.end(), written_before);
    return files;
}

// The editor's own files, which no received file may become: its settings and its
// recovery files, in any letter case.
bool editors_own_name(const char* name) {
    if (::strcasecmp(name, "VELDOR.CFG") == 0) return true;
    const char* prefix = "VELDOR-RECOVERED";
    size_t length = std::strlen(name);
    size_t prefix_length = std::strlen(prefix);
    if (length < prefix_length + 4 || ::strncasecmp(name, prefix, prefix_length) != 0 ||
        ::strcasecmp(name + length - 4, ".GRO") != 0) {
        return false;
    }
    std::string middle(name + prefix_length, length - prefix_length - 4);
    if (middle.empty()) return true;
    return middle.size() >= 2 && middle[0] == '-' &&
           middle.find_first_not_of("0123456789", 1) == std::string::npos;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void kermit_commands(char* out, int size, const SerialLine& line, const char* folder, const char* name) {
    kermit_line_commands(out, size, line, transfer_timeout_s(PACKET_TIMEOUT_S), RETRY_LIMIT);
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
    if (length == 0) copy_text(out, RECEIVED_NAME_SIZE, "NONAME");
}

bool receive_job_start(ReceiveJob& job, const char* name, const SerialLine& line, const ReceiveTimeouts& timeouts) {
    job = ReceiveJob{};
    job.timeouts = timeouts;
    job.get = name != nullptr && name[0] != '\0';
    copy_text(job.line_device, SERIAL_DEVICE_SIZE, line.device);
    if (!kermit_transfer_checks(job.get ? name : nullptr, line.device, job.reason)) return false;
    receive_leftovers_remove();
    std::snprintf(job.folder, sizeof job.folder, "%sXXXXXX", FOLDER_PREFIX);
    if (::mkdtemp(job.folder) == nullptr) {
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot write in this folder: %s", std::strerror(errno));
        job.folder[0] = '\0';
        return false;
    }
    folders_in_use().push_back(job.folder);
    job.folder_fd = ::open(job.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (job.folder_fd >= 0) ::flock(job.folder_fd, LOCK_EX | LOCK_NB);
    char commands[1024];
    kermit_commands(commands, sizeof commands, line, job.folder, job.get ? name : "");
    if (!kermit_start(job.kermit, job.line_device, commands, job.reason)) {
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
    for (const KermitFile& file : job.display.file) total += file.bytes;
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
    // The display names each file as Kermit stored it; the folder holds them all.
    std::vector<FolderFile> files = files_in(job.folder);
    struct Found {
        ArrivedFile file;
        struct timespec written;
    };
    std::vector<Found> found;
    int complete_unnamed = 0;  // files shown done whose name the display could not carry
    for (const KermitFile& shown : job.display.file) {
        auto it = std::find_if(files.begin(), files.end(), [&](const FolderFile& f) {
            return !f.claimed && f.name == shown.local_name;
        });
        if (it != files.end()) {
            it->claimed = true;
            if (shown.complete && usable(shown)) found.push_back({{shown.sent_name, it->name}, it->written});
        } else if (shown.complete) {
            ++complete_unnamed;
        }
    }
    // The others: all whole when the transfer ended well (Kermit discards a file cut short);
    // otherwise as many as the display showed done, oldest first, as the one cut short is
    // the last written.
    bool ended_well = !was_running && status == 0;
    for (const FolderFile& file : files) {
        if (file.claimed) continue;
        if (!ended_well && complete_unnamed-- <= 0) break;
        found.push_back({{file.name, file.name}, file.written});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return written_before(FolderFile{"", a.written}, FolderFile{"", b.written});
    });
    job.arrived.clear();
    for (Found& each : found) job.arrived.push_back(std::move(each.file));
    int whole = static_cast<int>(job.arrived.size());
    if (whole == 0 && job.reason[0] == '\0') copy_text(job.reason, SEND_REASON_SIZE, "Nothing came from the calculator");
    return job.cancelled ? 0 : whole;
}

bool received_file(const ReceiveJob& job, int index, ReceivedFile& file) {
    if (index < 0 || index >= static_cast<int>(job.arrived.size())) return false;
    const ArrivedFile& arrived = job.arrived[static_cast<size_t>(index)];
    file.sent_name = arrived.sent_name;
    file.path = std::string(job.folder) + "/" + arrived.local_name;
    struct stat info;
    file.bytes = ::lstat(file.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<long>(info.st_size) : -1;
    return true;
}

bool receive_keep(ReceiveJob& job, int index, const char* extension, char kept[RECEIVED_NAME_SIZE]) {
    ReceivedFile file;
    if (!received_file(job, index, file) || file.bytes < 0) {
        copy_text(job.reason, SEND_REASON_SIZE, "The file that came is gone");
        return false;
    }
    char name[RECEIVED_NAME_SIZE];
    safe_received_name(file.sent_name.c_str(), name);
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
        if (editors_own_name(candidate)) {
            // VELDOR-RECOVERED.GRO's numbered names are recovery files too: one more "-1".
            if (number == 0) continue;
            std::snprintf(candidate, sizeof candidate, "%.64s-%d-1%.64s", stem, number, tail);
        }
        int error = rename_new(file.path.c_str(), candidate);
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
    remove_folder(job.folder);
    auto& folders = folders_in_use();
    folders.erase(std::remove(folders.begin(), folders.end(), std::string(job.folder)), folders.end());
    if (job.folder_fd >= 0) ::close(job.folder_fd);
    job.folder_fd = -1;
    job.folder[0] = '\0';
}

void receive_jobs_discard() {
    for (const std::string& folder : folders_in_use()) remove_folder(folder.c_str());
    folders_in_use().clear();
}

void receive_leftovers_remove() {
    DIR* current = ::opendir(".");
    if (current == nullptr) return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(current)) {
        if (std::strncmp(entry->d_name, FOLDER_PREFIX, std::strlen(FOLDER_PREFIX)) == 0) names.push_back(entry->d_name);
    }
    ::closedir(current);
    time_t now = ::time(nullptr);
    for (const std::string& name : names) {
        if (std::find(folders_in_use().begin(), folders_in_use().end(), name) != folders_in_use().end()) continue;
        int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat info;
        bool old = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && now - info.st_mtime > LEFTOVER_SECONDS;
        if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) remove_folder(name.c_str());
        ::close(fd);
    }
}
