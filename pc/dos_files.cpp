// File opening, safe replacement and directory search for the virtual PC.
#include "pc/dos_files.h"

#include "pc/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// How a finished new file reaches its name.
enum class Finish {
    Rename,   // renamed over the old file (or into the free name)
    InPlace,  // copied into the old file, which keeps its links and owner
    AsNew,    // linked to the first free name of a list, never replacing a file
};

struct Replacement {
    std::string temp_path;
    std::string final_path;
    Finish finish = Finish::Rename;
};

std::map<FILE*, Replacement>& replacements() {
    static std::map<FILE*, Replacement> pending;
    return pending;
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The existing file that a name stands for: itself, or one differing only in case.
std::string resolve_existing(const std::string& name) {
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) == 0) return name;
    std::string dir = directory_of(name);
    std::string base = base_of(name);
    if (base.empty()) return name;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string found = name;
    while (dirent* entry = ::readdir(d)) {
        if (::strcasecmp(entry->d_name, base.c_str()) == 0) {
            found = (name.find('/') == std::string::npos ? std::string() : dir + "/") + entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Where the target has other hard links, or an owner or group a new file would not get,
// a rename would break the links or change hands: the save writes into the file instead.
bool needs_writing_in_place(const struct stat& st) {
    return st.st_nlink > 1 || st.st_uid != ::geteuid() || st.st_gid != ::getegid();
}

// Gives a finished file the first free name of the list without ever replacing a file:
// a link fails on a name that exists, where a rename would replace what was made there
// since the look. Returns the index taken, or -1.
int link_to_free_name(const std::string& temp_path, const std::vector<std::string>& names, NameMatch match) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0 || (match == NameMatch::AnyCase && resolve_existing(name) != name)) continue;
        if (::link(temp_path.c_str(), name.c_str()) == 0) {
            ::unlink(temp_path.c_str());
            return static_cast<int>(i);
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the kernel's rename that refuses to replace.
        if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            return static_cast<int>(i);
        }
        if (errno == EEXIST) continue;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

// A file the user may not write is protected: a save must not replace it behind their back.
// A file with no write permission bit at all counts as protected for root too.
bool is_protected(const std::string& path, const struct stat& st) {
    return ::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0;
}

FILE* open_replacement(const std::string& name, const char* mode) {
    // A link is written through: the file it points to is the one replaced.
    std::string path = name;
    struct stat link;
    if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = ::realpath(name.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    }
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    if (exists && is_protected(path, st)) {
        errno = EACCES;
        return nullptr;
    }
    std::string prefix = folder_prefix(path);
    remove_stale_temporaries(prefix);
    std::string temp;
    int fd = make_temporary(prefix, &temp);
    if (fd < 0) return nullptr;
    mode_t permissions;
    if (exists) {
        permissions = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    ::fchmod(fd, permissions);
    FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    replacements()[file] = Replacement{temp, path, exists && needs_writing_in_place(st) ? Finish::InPlace : Finish::Rename};
    errno = 0;  // a write error's reason is what errno holds by the close
    return file;
}

struct Search {
    std::vector<std::string> names;
    size_t next = 0;
};

Search& search() { static Search s; return s; }

int hand_out(char* name, int size) {
    Search& s = search();
    if (s.next >= s.names.size() || size <= 0) return -1;
    std::snprintf(name, static_cast<size_t>(size), "%s", s.names[s.next++].c_str());
    return 0;
}

}  // namespace

int open_ordinary_file(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // Not blocking, in case the name turned into a pipe or a device since the look.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* dos_open(const char* name, const char* mode, NameMatch match) {
    if (name == nullptr || mode == nullptr || name[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    std::string path = match == NameMatch::AnyCase ? resolve_existing(name) : std::string(name);
    if (mode[0] == 'w') return open_replacement(path, mode);
    int fd = open_ordinary_file(path.c_str());
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) ::close(fd);
    return file;
}

void dos_true_name(const char* name, char* true_name, int size) {
    if (size <= 0) return;
    std::snprintf(true_name, static_cast<size_t>(size), "%s", resolve_existing(name != nullptr ? name : "").c_str());
}

FILE* dos_open_new(const char* folder) {
    std::string prefix = folder == nullptr || folder[0] == '\0' ? std::string() : std::string(folder) + "/";
    std::string temp;
    int fd = make_temporary(prefix, &temp);
    if (fd < 0) return nullptr;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    replacements()[file] = Replacement{temp, "", Finish::AsNew};
    errno = 0;
    return file;
}

// Flushes, syncs (when asked) and closes a written file: false (errno set) when anything failed.
static bool finish_writing(FILE* file, Durability durability) {
    bool ok = std::fflush(file) == 0;
    if (ok && std::ferror(file) != 0) {
        ok = false;
        if (errno == 0) errno = EIO;  // the failed write's own reason stays when nothing overwrote it
    }
    if (ok && durability == Durability::Synced && ::fsync(::fileno(file)) != 0) ok = false;
    int failure = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    errno = failure;
    return ok;
}

int dos_close(FILE* file, Durability durability) {
    if (file == nullptr) return -1;
    auto it = replacements().find(file);
    if (it == replacements().end()) {
        bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
        int failure = errno;
        if (std::fclose(file) != 0 && ok) return -1;
        errno = failure;
        return ok ? 0 : -1;
    }
    Replacement job = it->second;
    replacements().erase(it);
    bool ok = finish_writing(file, durability);
    if (ok && job.finish == Finish::InPlace) {
        ok = write_in_place(job.temp_path, job.final_path);
    } else if (ok) {
        ok = ::rename(job.temp_path.c_str(), job.final_path.c_str()) == 0;
        if (ok) {
            if (durability == Durability::Synced) sync_folder(job.final_path);
            return 0;
        }
    }
    int failure = errno;
    ::unlink(job.temp_path.c_str());
    errno = failure;
    return ok ? 0 : -1;
}

int dos_close_as_new(FILE* file, const std::vector<std::string>& names, NameMatch match) {
    if (file == nullptr) return -1;
    auto it = replacements().find(file);
    if (it == replacements().end() || it->second.finish != Finish::AsNew) {
        dos_close(file);
        errno = EINVAL;
        return -1;
    }
    Replacement job = it->second;
    replacements().erase(it);
    int taken = finish_writing(file, Durability::Synced) ? link_to_free_name(job.temp_path, names, match) : -1;
    int failure = errno;
    if (taken >= 0) {
        sync_folder(names[static_cast<size_t>(taken)]);
    } else {
        ::unlink(job.temp_path.c_str());
    }
    errno = failure;
    return taken;
}

int dos_find_first(const char* pattern, char* name, int size) {
    Search& s = search();
    s = Search{};
    std::string extension = pattern;
    size_t star = extension.find('*');
    if (star != std::string::npos) extension = extension.substr(star + 1);
    DIR* d = ::opendir(".");
    if (d == nullptr) return -1;
    while (dirent* entry = ::readdir(d)) {
        std::string file = entry->d_name;
        if (file.empty() || file[0] == '.' || file.size() <= extension.size()) continue;
        if (::strcasecmp(file.c_str() + file.size() - extension.size(), extension.c_str()) != 0) {
            continue;
        }
        struct stat st;
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        s.names.push_back(file);
    }
    ::closedir(d);
    std::sort(s.names.begin(), s.names.end());
    return hand_out(name, size);
}

int dos_find_next(char* name, int size) { return hand_out(name, size); }

void make_showable(char* name) {
    for (char* p = name; *p != '\0'; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch < 0x20 || ch == 0x7F) *p = '?';
    }
}

void dos_discard(FILE* file) {
    if (file == nullptr) return;
    auto it = replacements().find(file);
    std::fclose(file);
    if (it == replacements().end()) return;
    ::unlink(it->second.temp_path.c_str());
    replacements().erase(it);
}

void dos_files_reset() {
    search() = Search{};
    for (auto& [file, job] : replacements()) {
        std::fclose(file);
        ::unlink(job.temp_path.c_str());
    }
    replacements().clear();
}
