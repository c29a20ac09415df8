// Private folders: the owner and mode checked on the folder itself, files read with O_NOFOLLOW.
#include "services/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Makes private folders, judges whether an existing one is fit to use, and reads files out of
// them. make_private_folders calls make_folder for each level from the top, which accepts a folder
// already there, even through a symbolic link, without looking at its owner or mode. That
// judgement is left to private_folder_unfit, which a caller has to ask separately.
bool make_folder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::string private_folder_unfit(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "is not a folder";
    if (st.st_uid != ::geteuid()) return "belongs to another user";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "may be written by its group or others";
    return "";
}

bool make_private_folders(const std::string& path) {
    // The search starts at 1 to pass over the root's slash: "/a/b/c" makes "/a", then "/a/b", and
    // the whole path after the loop.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!make_folder(path.substr(0, slash))) return false;
    }
    return make_folder(path);
}

bool is_symbolic_link(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool read_private_file(const std::string& path, std::string* bytes, size_t max_bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    // Type and size come from the open descriptor, so they describe the very file being read even
    // if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= max_bytes;
    if (ok) {
        bytes->assign(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        ok = done == bytes->size();
    }
    ::close(fd);
    return ok;
}
