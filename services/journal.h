// The journal: a copy of the open image kept in the state folder while it has changes that
// are not saved, one per running editor, so that a kill, a crash or a power cut loses at
// most the last moments of work. The image is stored as given (a text GROB, which any GROB
// reader opens) with a small side file of what is needed to offer it back.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What the side file says about a journal's image.
struct JournalInfo {
    std::string file_name;     // the file the user works on, "" for none
    std::string folder;        // the folder the editor worked in
    int width = 0;
    int height = 0;
    int planes = 1;            // a grey image's planes, stacked in the image (1 for one bit)
    long long changed_at = 0;  // the last change, in seconds since the epoch
};

// A time such as changed_at as the local date and time, "2026-01-31 14:05" ("?" when it has none).
std::string journal_local_time(long long seconds);

// A journal found in the state folder (or in its kept/ folder).
struct JournalEntry {
    std::string id;         // the name its files share
    std::string grob_path;  // its image
    JournalInfo info;
    bool kept = false;      // in kept/: offered no more at start, only listed by --recover
    bool linked = false;    // its image, side file or lock was a symbolic link: never read, to be kept aside
};

// Journals of more than this are not read: an image of 4,096 x 4,096 takes about 4 MB.
constexpr size_t JOURNAL_MAX_BYTES = 16u << 20;

// Journals that kept/ holds at most; the oldest go first.
constexpr int JOURNAL_KEPT_MAX = 20;

// The state folder: $XDG_STATE_HOME/veldor (when that is an absolute path), else
// ~/.local/state/veldor. With make it is made (mode 0700, with the folders above it)
// when missing. "" with errno set when there is none to be had, EPERM when it (or its
// kept/) is not private (see journal_folder_unfit): no journal is read or written there.
std::string journal_folder(bool make);

// Where the state folder is, whether or not it may be used ("" without a home).
std::string journal_folder_path();

// Why the state folder may not be used, "" when it may: the state folder or its kept/ is a
// symbolic link, not a folder, another user's, or writable by group or others (the
// reasons of services/private_folder.h); *path (when given) is set to the one at fault.
std::string journal_folder_unfit(std::string* path);

// The journal of one image the editor holds: its files in the state folder and the lock
// (flock) that tells other editors it is held. It has none until the first write or a take.
// Going out of scope it lets its journal go (it stays for the next start).
class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile() { let_go(); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Writes the journal: the image bytes and the side file, each to a temporary file,
    // synced, then renamed over the one before, so a kill at any moment leaves the previous
    // journal whole. The first write makes the journal and locks it for as long as this
    // object holds it. False with errno set when it cannot be written; the next call tries
    // again.
    bool write(const std::string& grob_bytes, const JournalInfo& info);

    // True while it holds a journal.
    bool active() const { return lock_fd_ >= 0; }

    // The path of its journal image, or "" for none.
    std::string path() const;

    // The journal goes: its image was saved whole, or the user let it go.
    void remove();

    // The journal stays for the next start, no longer locked (the program is quitting
    // without the user's last word about the image).
    void let_go();

    // A found journal becomes this one (its own, if any, goes first): the next write
    // replaces it.
    void take(const JournalEntry& entry);

    // Forgets its journal and lock without touching the files (tests).
    void forget();

private:
    bool make_lock(const std::string& folder);

    std::string folder_;
    std::string id_;
    int lock_fd_ = -1;
};

// Journals that no running editor holds, newest change first. Each is locked by this
// program until it is taken, kept or released. Leftovers of cut-short writes go.
std::vector<JournalEntry> journal_find_abandoned();

// The journals in kept/, newest first (not locked).
std::vector<JournalEntry> journal_list_kept();

// Reads a journal's image; false when it is missing, unreadable or over max_bytes.
bool journal_read(const JournalEntry& entry, std::string* bytes, size_t max_bytes = JOURNAL_MAX_BYTES);

// A found journal moves to kept/ (the oldest there go when more than JOURNAL_KEPT_MAX are
// kept) and is offered no more. False when it could not be moved (it then stays).
bool journal_keep(const JournalEntry& entry);

// A found journal is left as it is, to be offered again at the next start.
void journal_release(const JournalEntry& entry);

// A journal (found or kept) is deleted, once its image has been written elsewhere.
void journal_discard(const JournalEntry& entry);

// Forgets the locks of the journals found, without touching the files (tests).
void journal_reset();
