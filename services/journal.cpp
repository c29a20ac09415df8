// The journal's files in the state folder: naming, locks, atomic writes, kept/ and reading back.
#include "services/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "services/private_folder.h"

namespace {

// Neither this prefix nor TEMP_PREFIX begins with the other, so ids_in never lists a half-written
// image.
constexpr const char* ID_PREFIX = "journal-";
constexpr const char* TEMP_PREFIX = ".journal-tmp-";
constexpr const char* INFO_MAGIC = "veldor-journal 1";
// Age a temporary must exceed before remove_leftovers tries it; it covers the moment in
// write_whole between creating the file and locking it.
constexpr int STALE_SECONDS = 60;

// Locks of found journals, by id, until they are taken, kept or released.
std::map<std::string, int>& held() {
    // An flock lasts as long as its descriptor is open, so erasing an entry without closing or
    // handing on the number would leave the journal locked until the program ends.
    static std::map<std::string, int> locks;
    return locks;
}

std::string path_in(const std::string& folder, const std::string& id, const char* extension) {
    return folder + "/" + id + extension;
}

// Syncing a file secures its contents; the rename or unlink of its name is secured by syncing the
// folder. A failure is ignored, as the change is already visible to running programs.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        // write may take less than asked: of 10,000 bytes with 4,096 taken, 5,904 are left for the
        // next turn.
        ssize_t put = ::write(fd, bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Writes a whole file under a temporary name, syncs it and renames it over final_path.
bool write_whole(const std::string& folder, const std::string& final_path, const std::string& bytes) {
    // The temporary sits beside its target because rename replaces a file atomically only within
    // one file system. mkostemp fills in the X's, so temp then holds the real name.
    std::string temp = folder + "/" + TEMP_PREFIX + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX | LOCK_NB);  // a running write's file is never taken for a leftover
    ::fchmod(fd, 0600);
    // The sync must come before the rename: the other way round, a power cut could leave the final
    // name on contents that never reached the disk.
    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = ok && ::rename(temp.c_str(), final_path.c_str()) == 0;
    // Saved here because unlink and close may overwrite errno, which tells the caller of
    // JournalFile::write what failed.
    int failure = errno;
    if (!ok) ::unlink(temp.c_str());
    ::close(fd);
    errno = failure;
    return ok;
}

// Names and folders are written with "%", newlines and other control bytes as %XX.
std::string escaped(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        // The percent sign is escaped too, so a name that really contains "%0A" is stored as
        // "%250A" and comes back unchanged. Bytes from 0x80 up pass through, which keeps UTF-8
        // names readable.
        if (ch < 0x20 || ch == '%' || ch == 0x7F) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", ch);
            out += code;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign: in "a%0A" (size 4) i is 1 and i + 2 is 3,
        // so the code is decoded. A cut-off "%0" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Escaping keeps a newline in a name from starting a line of its own. An equals sign needs no
// escape, because read_info splits at the first one.
std::string info_text(const JournalInfo& info) {
    return std::string(INFO_MAGIC) + "\nfile=" + escaped(info.file_name) + "\nfolder=" + escaped(info.folder) +
           "\nwidth=" + std::to_string(info.width) + "\nheight=" + std::to_string(info.height) +
           "\nplanes=" + std::to_string(info.planes) +
           "\nchanged=" + std::to_string(info.changed_at) + "\n";
}

// The side file's fields; a missing or foreign one leaves the entry's info as it is.
void read_info(const std::string& path, JournalInfo* info) {
    std::string text;
    if (!read_private_file(path, &text, 65536) || text.rfind(INFO_MAGIC, 0) != 0) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t equals = line.find('=');
        // The magic line has no equals sign and is passed over here, as a damaged line is. Unknown
        // keys match none of the tests below.
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "file") info->file_name = unescaped(value);
        if (key == "folder") info->folder = unescaped(value);
        if (key == "width") info->width = std::atoi(value.c_str());
        if (key == "height") info->height = std::atoi(value.c_str());
        // Another value leaves planes as it was, 1 in a new entry. For width and height, atoi
        // turns text that is no number into 0.
        if (key == "planes" && (value == "1" || value == "2" || value == "3")) info->planes = value[0] - '0';
        if (key == "changed") info->changed_at = std::atoll(value.c_str());
    }
}

bool ends_with(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The ids of the journal images in a folder.
std::vector<std::string> ids_in(const std::string& folder) {
    std::vector<std::string> ids;
    DIR* d = ::opendir(folder.c_str());
    // A kept/ that was never made gives an empty list, not an error.
    if (d == nullptr) return ids;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        // The image makes the journal: a lock or side file without its .GRO yields no id. Cutting
        // those 4 characters leaves the name that path_in extends again.
        if (name.rfind(ID_PREFIX, 0) == 0 && ends_with(name, ".GRO")) ids.push_back(name.substr(0, name.size() - 4));
    }
    ::closedir(d);
    return ids;
}

JournalEntry entry_for(const std::string& folder, const std::string& id, bool kept) {
    JournalEntry entry;
    entry.id = id;
    entry.kept = kept;
    entry.grob_path = path_in(folder, id, ".GRO");
    struct stat st;
    // The file's own time stands in until read_info finds a "changed" field, so an image without a
    // side file still sorts by age.
    if (::lstat(entry.grob_path.c_str(), &st) == 0) entry.info.changed_at = st.st_mtime;
    read_info(path_in(folder, id, ".info"), &entry.info);
    return entry;
}

void newest_first(std::vector<JournalEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
        if (a.info.changed_at != b.info.changed_at) return a.info.changed_at > b.info.changed_at;
        // The id settles equal times; without it, trim_kept could drop either of two journals
        // changed in the same second.
        return a.id > b.id;
    });
}

// Takes the lock of a journal when no running editor holds it: -1 when one does.
int lock_if_abandoned(const std::string& folder, const std::string& id) {
    // O_CREAT makes a missing lock file again. O_NOFOLLOW fails on a link, which is why
    // journal_find_abandoned removes linked locks first. The caller owns the descriptor returned.
    int fd = ::open(path_in(folder, id, ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes what cut-short writes and ended editors leave: temporaries older than a minute
// that nobody writes, and locks of no journal that nobody holds.
void remove_leftovers(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) return;
    // Names are gathered first, so the unlinks below do not change the folder while it is being
    // read.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(d)) names.push_back(entry->d_name);
    ::closedir(d);
    time_t now = ::time(nullptr);
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        bool temporary = name.rfind(TEMP_PREFIX, 0) == 0;
        bool lock = name.rfind(ID_PREFIX, 0) == 0 && ends_with(name, ".lock");
        if (!temporary && !lock) continue;
        // Cuts the 5 characters of ".lock". For a temporary the result goes unused, as both tests
        // that read it begin with lock.
        std::string id = name.substr(0, name.size() - 5);
        // A lock this program holds (a page's journal) cannot be taken below either.
        if (lock && held().count(id) != 0) continue;
        struct stat st;
        if (lock && ::lstat(path_in(folder, id, ".GRO").c_str(), &st) == 0) continue;
        // O_NONBLOCK keeps a FIFO under such a name from stalling the open.
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A lock needs no age, since its flock shows whether an editor lives. A temporary changed
        // 60 seconds ago stays; at 61 it goes if its flock can be had.
        bool old = ::fstat(fd, &st) == 0 && (lock || now - st.st_mtime > STALE_SECONDS);
        if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace

// Makes this journal's lock: a new name from the time and the process.
bool JournalFile::make_lock(const std::string& folder) {
    char stamp[32];
    time_t now = ::time(nullptr);
    struct tm local = {};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Two journals begun by one process in the same second would share a name: after
    // journal-20260131-140503-4242 comes journal-20260131-140503-4242-1. O_EXCL makes the test and
    // the creation a single step.
    for (int n = 0; n < 100; ++n) {
        std::string id = std::string(ID_PREFIX) + stamp + "-" + std::to_string(::getpid()) +
                         (n == 0 ? std::string() : "-" + std::to_string(n));
        int fd = ::open(path_in(folder, id, ".lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        // Set once the lock file exists, so a failed call leaves the object without a journal.
        folder_ = folder;
        id_ = id;
        lock_fd_ = fd;
        return true;
    }
    errno = EEXIST;
    return false;
}

namespace {

void remove_files(const std::string& folder, const std::string& id) {
    ::unlink(path_in(folder, id, ".GRO").c_str());
    ::unlink(path_in(folder, id, ".info").c_str());
}

void unlock_found(const std::string& id, bool remove_lock) {
    auto it = held().find(id);
    // A kept entry is not in the map and returns here, which lets journal_discard call this for
    // found and kept journals alike.
    if (it == held().end()) return;
    std::string folder = journal_folder(false);
    // Unlinked while still locked: if it were closed first, another editor could lock the file and
    // then have its name removed.
    if (remove_lock && !folder.empty()) ::unlink(path_in(folder, id, ".lock").c_str());
    ::close(it->second);
    held().erase(it);
}

// Keeps the newest JOURNAL_KEPT_MAX of kept/.
void trim_kept(const std::string& kept_folder) {
    std::vector<JournalEntry> kept;
    for (const std::string& id : ids_in(kept_folder)) kept.push_back(entry_for(kept_folder, id, true));
    newest_first(kept);
    // With 23 journals, indexes 20, 21 and 22 are the oldest and go; with 20 or fewer the loop
    // does not run.
    for (size_t i = JOURNAL_KEPT_MAX; i < kept.size(); ++i) remove_files(kept_folder, kept[i].id);
}

}  // namespace

std::string journal_folder_path() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative path would depend on the current folder, so it counts as unset. A relative HOME
    // does too, and the user database is asked instead.
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/') return "";
        base = std::string(home) + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/veldor";
}

std::string journal_folder_unfit(std::string* path) {
    std::string folder = journal_folder_path();
    // An unknown path also gives "", so a caller must test for that itself, as journal_folder
    // does.
    if (folder.empty()) return "";
    for (const std::string& checked : {folder, folder + "/kept"}) {
        std::string why = private_folder_unfit(checked);
        if (why.empty()) continue;
        if (path != nullptr) *path = checked;
        return why;
    }
    return "";
}

std::string journal_folder(bool make) {
    std::string folder = journal_folder_path();
    if (folder.empty()) {
        errno = ENOENT;
        return "";
    }
    // Checked before it is made (a folder that is there already) and after (one put there meanwhile).
    bool fit = journal_folder_unfit(nullptr).empty();
    if (fit && make && !make_private_folders(folder)) return "";
    if (!fit || !journal_folder_unfit(nullptr).empty()) {
        errno = EPERM;
        return "";
    }
    return folder;
}

bool JournalFile::write(const std::string& grob_bytes, const JournalInfo& info) {
    // A journal stays in the folder it began in. If a write fails after make_lock succeeded, the
    // id and lock are kept and the next call goes on with the same journal.
    std::string folder = lock_fd_ >= 0 ? folder_ : journal_folder(true);
    if (folder.empty()) return false;
    if (lock_fd_ < 0 && !make_lock(folder)) return false;
    // A folder removed since the journal began is made again; one that others took over is left.
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 && !make_private_folders(folder)) return false;
    if (!journal_folder_unfit(nullptr).empty()) {
        errno = EPERM;
        return false;
    }
    // The image goes first: a first write cut short after it leaves a journal that is still found,
    // while a side file alone would not be listed.
    if (!write_whole(folder, path_in(folder, id_, ".GRO"), grob_bytes)) return false;
    if (!write_whole(folder, path_in(folder, id_, ".info"), info_text(info))) return false;
    sync_folder(folder);
    return true;
}

std::string JournalFile::path() const { return active() ? path_in(folder_, id_, ".GRO") : std::string(); }

void JournalFile::remove() {
    if (lock_fd_ < 0) return;
    // The lock is held until the files are gone, so no other editor can pick the journal up
    // halfway. forget comes last because the steps before it need folder_ and id_.
    remove_files(folder_, id_);
    ::unlink(path_in(folder_, id_, ".lock").c_str());
    ::close(lock_fd_);
    sync_folder(folder_);
    forget();
}

void JournalFile::let_go() {
    if (lock_fd_ < 0) return;
    ::close(lock_fd_);
    forget();
}

// Closes nothing: remove and let_go close the descriptor before they call this. At -1 the
// destructor has nothing left to do.
void JournalFile::forget() {
    folder_.clear();
    id_.clear();
    lock_fd_ = -1;
}

std::vector<JournalEntry> journal_find_abandoned() {
    std::vector<JournalEntry> entries;
    std::string folder = journal_folder(false);
    if (folder.empty()) return entries;
    remove_leftovers(folder);
    for (const std::string& id : ids_in(folder)) {
        if (held().count(id) != 0) continue;  // the lock below fails too on one a page holds
        // A lock that is a link is no running editor's (each makes its own as a file): it
        // goes, and the journal is set aside below.
        bool linked = is_symbolic_link(path_in(folder, id, ".lock"));
        if (linked) ::unlink(path_in(folder, id, ".lock").c_str());
        int fd = lock_if_abandoned(folder, id);
        if (fd < 0) continue;
        // The journal may have gone between the listing and the lock.
        struct stat st;
        if (::lstat(path_in(folder, id, ".GRO").c_str(), &st) != 0) {
            ::unlink(path_in(folder, id, ".lock").c_str());
            ::close(fd);
            continue;
        }
        // The map owns the descriptor from here, until take moves it to a JournalFile or
        // unlock_found or journal_reset closes it.
        held()[id] = fd;
        entries.push_back(entry_for(folder, id, false));
        // A linked lock has by now been replaced by a plain file, so the answer saved earlier is
        // used for it.
        entries.back().linked = linked || is_symbolic_link(path_in(folder, id, ".GRO")) ||
                                is_symbolic_link(path_in(folder, id, ".info"));
    }
    newest_first(entries);
    return entries;
}

std::vector<JournalEntry> journal_list_kept() {
    std::vector<JournalEntry> entries;
    std::string folder = journal_folder(false);
    if (folder.empty()) return entries;
    std::string kept = folder + "/kept";
    for (const std::string& id : ids_in(kept)) entries.push_back(entry_for(kept, id, true));
    newest_first(entries);
    return entries;
}

bool journal_read(const JournalEntry& entry, std::string* bytes, size_t max_bytes) {
    return read_private_file(entry.grob_path, bytes, max_bytes);
}

void JournalFile::take(const JournalEntry& entry) {
    auto it = held().find(entry.id);
    if (it == held().end()) return;
    // Must run before the fields are overwritten, or the object's own descriptor would be lost
    // while still open. It does not touch the map, so the iterator stays valid, and the found lock
    // changes owner without ever being released.
    remove();
    folder_ = journal_folder(false);
    id_ = entry.id;
    lock_fd_ = it->second;
    held().erase(it);
}

bool journal_keep(const JournalEntry& entry) {
    std::string folder = journal_folder(false);
    if (folder.empty()) return false;
    std::string kept = folder + "/kept";
    bool moved = make_private_folders(kept) && private_folder_unfit(kept).empty() &&
                 ::rename(path_in(folder, entry.id, ".GRO").c_str(), path_in(kept, entry.id, ".GRO").c_str()) == 0;
    // The image decides whether the move counts. A side file that fails to follow does not undo
    // it, as entry_for can date an image without one.
    if (moved) {
        ::rename(path_in(folder, entry.id, ".info").c_str(), path_in(kept, entry.id, ".info").c_str());
        trim_kept(kept);
        sync_folder(kept);
        sync_folder(folder);
    }
    // After a move the lock file has no journal left and is removed. After a failed one it stays
    // and is merely unlocked, so the journal can be found again.
    unlock_found(entry.id, moved);
    return moved;
}

void journal_release(const JournalEntry& entry) { unlock_found(entry.id, false); }

void journal_discard(const JournalEntry& entry) {
    std::string folder = journal_folder(false);
    if (folder.empty()) return;
    remove_files(entry.kept ? folder + "/kept" : folder, entry.id);
    unlock_found(entry.id, true);
}

void journal_reset() {
    for (auto& [id, fd] : held()) ::close(fd);
    held().clear();
}

std::string journal_local_time(long long seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm local = {};
    char text[32] = "?";
    // The "?" remains when localtime_r cannot express the time, such as a year too large for an
    // int.
    if (::localtime_r(&t, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}
