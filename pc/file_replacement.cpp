// The pieces of a safe save: hidden new files beside the old one, locked while they live,
// the removal of those a kill left, a copy into an old file that keeps its inode, and the
// folder's sync that makes a rename last.
#include "pc/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr const char* TEMP_PREFIX = ".veldor-save-";
constexpr int STALE_TEMP_SECONDS = 60;
}  // namespace

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// "dir/" for a path in another folder, "" for one in the current folder.
std::string folder_prefix(const std::string& path) {
    return path.find('/') == std::string::npos ? std::string() : directory_of(path) + "/";
}

// Makes ".veldor-save-XXXXXX" in the folder of prefix ("" or "dir/"), locked for as long as
// it is open so that the next save can tell a living editor's file from one left by a kill.
int make_temporary(const std::string& prefix, std::string* path) {
    std::string temp = prefix + TEMP_PREFIX + "XXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    ::flock(fd, LOCK_EX | LOCK_NB);
    *path = pattern.data();
    return fd;
}

// Removes the temporaries of saves that a kill cut short: older than a minute and held
// by no living editor.
void remove_stale_temporaries(const std::string& prefix) {
    std::string folder = prefix.empty() ? "." : prefix;
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return;
    time_t now = ::time(nullptr);
    while (dirent* entry = ::readdir(d)) {
        if (std::strncmp(entry->d_name, TEMP_PREFIX, std::strlen(TEMP_PREFIX)) != 0) continue;
        std::string path = prefix + entry->d_name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_TEMP_SECONDS &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(d);
}

// Makes a rename or link in a folder last through a power cut.
void sync_folder(const std::string& path) {
    int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies the whole of one open file over another from its start and cuts it to that
// length, then syncs it; false (errno set) when any step fails.
bool copy_contents(int from_fd, int to_fd) {
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        ssize_t got = ::pread(from_fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::pwrite(to_fd, buffer + done, static_cast<size_t>(got - done), offset + done);
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
        offset += got;
    }
    return ::ftruncate(to_fd, offset) == 0 && ::fsync(to_fd) == 0;
}

// Writes the finished new file into the old one, which keeps its inode (its other hard
// links, owner and group), after a copy of the old contents aside. Should the write fail
// the old contents go back; should that fail too, the copy stays beside it as "NAME~".
bool write_in_place(const std::string& temp_path, const std::string& final_path) {
    int new_fd = ::open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    int target_fd = ::open(final_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    std::string aside_path;
    int aside_fd = target_fd < 0 ? -1 : make_temporary(folder_prefix(final_path), &aside_path);
    bool ok = new_fd >= 0 && aside_fd >= 0;
    int failure = ok ? 0 : errno;
    struct stat st;
    if (ok && (::fstat(target_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ok = false;
        failure = EINVAL;
    }
    bool aside_whole = ok && copy_contents(target_fd, aside_fd);
    if (ok && !aside_whole) {
        ok = false;
        failure = errno;
    }
    if (ok && !copy_contents(new_fd, target_fd)) {
        ok = false;
        failure = errno;
        if (!copy_contents(aside_fd, target_fd)) {
            std::string keep = final_path + "~";
            if (::link(aside_path.c_str(), keep.c_str()) == 0) {
                std::fprintf(stderr, "Veldor: the old contents of %s are kept in %s\n", final_path.c_str(),
                             keep.c_str());
            }
        }
    }
    if (aside_fd >= 0) {
        ::unlink(aside_path.c_str());
        ::close(aside_fd);
    }
    if (target_fd >= 0) ::close(target_fd);
    if (new_fd >= 0) ::close(new_fd);
    errno = failure;
    return ok;
}
