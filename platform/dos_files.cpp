// File opening, safe replacement and directory search for the virtual PC.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Opens, saves and lists files for the virtual PC, matching names without regard to case. Reading
// accepts regular files only, while writing goes to a temporary file beside the target. Each
// stream opened for writing stays in a shared map until dos_close syncs it and renames it over the
// target, or deletes it on failure, so a plain fclose would leave the target unchanged. The
// directory search keeps one shared list, which dos_find_first fills and dos_find_next reads on.
struct Replacement {
    std::string temp_path;
    std::string final_path;
};

std::map<FILE*, Replacement>& replacements() {
    static std::map<FILE*, Replacement> pending;
    return pending;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be handed to
// opendir.
std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The existing file that a name stands for: itself, or one differing only in case.
std::string resolve_existing(const std::string& name) {
    struct stat st;
    // An exact match wins, so the directory is read only when the name as typed leads to nothing.
    if (name.empty() || ::stat(name.c_str(), &st) == 0) return name;
    std::string dir = directory_of(name);
    std::string base = base_of(name);
    if (base.empty()) return name;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return name;
    std::string found = name;
    while (dirent* entry = ::readdir(d)) {
        if (::strcasecmp(entry->d_name, base.c_str()) == 0) {
            // A bare name stays bare: "map.txt" becomes "MAP.TXT", not "./MAP.TXT".
            found = (name.find('/') == std::string::npos ? std::string() : dir + "/") + entry->d_name;
            break;
        }
    }
    ::closedir(d);
    // With no match the name comes back as typed, and a new file is then created under that
    // spelling.
    return found;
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
    // The later rename would put a regular file in the place of a device or pipe, so only regular
    // files may be replaced.
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    if (exists && is_protected(path, st)) {
        errno = EACCES;
        return nullptr;
    }
    // The temporary file lies in the target's own folder because rename works only within one file
    // system.
    std::string dir = directory_of(path);
    std::string temp = (path.find('/') == std::string::npos ? std::string() : dir + "/") +
                       ".veldor-save-XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    // mkstemp creates the file for its owner alone. A replaced file hands on its permission bits;
    // a new one gets the usual ones, so a mask of 022 gives 0666 & ~022 = 0644.
    mode_t permissions;
    if (exists) {
        permissions = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    ::fchmod(fd, permissions);
    FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        ::close(fd);
        ::unlink(pattern.data());
        return nullptr;
    }
    replacements()[file] = Replacement{pattern.data(), path};
    return file;
}

struct Search {
    std::vector<std::string> names;
    size_t next = 0;
};

// There is a single search, so a new dos_find_first drops the names left from the one before.
Search& search() {
    static Search s;
    return s;
}

// Returns 0 with the next name, cut to fit size, or -1 when the list is used up.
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
    // This looks at the descriptor itself, so a name that changed after the first stat cannot slip
    // through.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Modes starting with 'w' make a replacement; the others get a stream on a read-only descriptor.
// On a null result errno tells why.
FILE* dos_open(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr || name[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    std::string path = resolve_existing(name);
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

int dos_close(FILE* file) {
    if (file == nullptr) return -1;
    auto it = replacements().find(file);
    // fflush pushes out what is still buffered, and ferror remembers a write that failed earlier
    // in the stream's life.
    bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (it != replacements().end() && ok) ok = ::fsync(::fileno(file)) == 0;
    if (std::fclose(file) != 0) ok = false;
    if (it == replacements().end()) return ok ? 0 : -1;
    // Copied because erasing the entry destroys the paths that the rename and unlink below still
    // need.
    Replacement job = it->second;
    replacements().erase(it);
    if (ok && ::rename(job.temp_path.c_str(), job.final_path.c_str()) == 0) return 0;
    ::unlink(job.temp_path.c_str());
    return -1;
}

int dos_find_first(const char* pattern, char* name, int size) {
    Search& s = search();
    s = Search{};
    std::string extension = pattern;
    size_t star = extension.find('*');
    // "*.TXT" leaves ".TXT", which is compared with the end of each file name.
    if (star != std::string::npos) extension = extension.substr(star + 1);
    DIR* d = ::opendir(".");
    if (d == nullptr) return -1;
    while (dirent* entry = ::readdir(d)) {
        std::string file = entry->d_name;
        // Skipping names with a leading dot also keeps the temporary files of unfinished saves out
        // of the list. A name must be longer than the extension, so ".TXT" alone never counts.
        if (file.empty() || file[0] == '.' || file.size() <= extension.size()) continue;
        if (::strcasecmp(file.c_str() + file.size() - extension.size(), extension.c_str()) != 0) {
            continue;
        }
        struct stat st;
        if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        s.names.push_back(file);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting by byte value does, with upper case before lower case.
    std::sort(s.names.begin(), s.names.end());
    return hand_out(name, size);
}

int dos_find_next(char* name, int size) { return hand_out(name, size); }

void make_showable(char* name) {
    for (char* p = name; *p != '\0'; ++p) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and turn
        // into '?', which would spoil UTF-8 names.
        unsigned char ch = static_cast<unsigned char>(*p);
        if (ch < 0x20 || ch == 0x7F) *p = '?';
    }
}

// Saves still open are abandoned: their targets stay as they were, and the stream pointers their
// callers hold are no longer valid.
void dos_files_reset() {
    search() = Search{};
    for (auto& [file, job] : replacements()) {
        std::fclose(file);
        ::unlink(job.temp_path.c_str());
    }
    replacements().clear();
}
