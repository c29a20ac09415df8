// The --recover command line: listing and writing out journals, with no display.
#include "cli/recover_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "grobfile/journal_image.h"
#include "pc/dos_files.h"
#include "services/journal.h"

namespace {

// One line when the state folder is not private: its journals are then not read. True when so.
bool said_unfit_folder() {
    std::string path;
    std::string why = journal_folder_unfit(&path);
    if (why.empty()) return false;
    std::fprintf(stderr, "veldor: the journal folder %s %s; its journals are not read\n", showable(path).c_str(),
                 why.c_str());
    return true;
}

// A journal that does not read as an image is set aside as the editor does, with one line.
void set_aside(const JournalEntry& entry) {
    std::string where = entry.kept ? "it stays in " + showable(journal_folder(false)) + "/kept"
                                   : journal_keep(entry) ? "it is moved to " + showable(journal_folder(false)) + "/kept"
                                                         : "it stays where it is";
    std::fprintf(stderr, "veldor: the journal %s cannot be read%s; %s\n", showable(entry.grob_path).c_str(),
                 entry.linked ? " (a symbolic link)" : " as an image", where.c_str());
}

// The journals no running editor holds, then the kept ones, each list newest first.
std::vector<JournalEntry> every_journal() {
    // Callers must pass the entries whose kept flag is false to journal_release when done with
    // them; both functions below end with that loop.
    std::vector<JournalEntry> entries = journal_find_abandoned();
    for (JournalEntry& kept : journal_list_kept()) entries.push_back(kept);
    return entries;
}

int list_journals() {
    if (said_unfit_folder()) return 1;
    std::vector<JournalEntry> entries = every_journal();
    if (entries.empty()) std::printf("No unsaved images are kept.\n");
    for (const JournalEntry& entry : entries) {
        const JournalInfo& info = entry.info;
        std::printf("%s  %s  %d x %d  %s%s\n", showable(entry.grob_path).c_str(),
                    info.file_name.empty() ? "(no name)" : showable(info.file_name).c_str(), info.width, info.height,
                    journal_local_time(info.changed_at).c_str(), entry.kept ? "  (kept)" : "");
    }
    for (const JournalEntry& entry : entries) {
        if (!entry.kept) journal_release(entry);
    }
    std::fflush(stdout);
    return 0;
}

int write_newest(const char* typed) {
    std::string name = typed;
    if (std::strchr(typed, '.') == nullptr) name += ".GRO";
    if (said_unfit_folder()) return 1;
    std::vector<JournalEntry> entries = every_journal();
    std::stable_sort(entries.begin(), entries.end(), [](const JournalEntry& a, const JournalEntry& b) {
        return a.info.changed_at > b.info.changed_at;
    });
    // The newest journal that reads as an image; the ones before it are set aside.
    const JournalEntry* newest = nullptr;
    std::string bytes;
    int set_aside_count = 0;
    for (const JournalEntry& entry : entries) {
        Image image;
        if (read_journal_image(entry, &image, &bytes)) {
            newest = &entry;
            break;
        }
        set_aside(entry);
        ++set_aside_count;
    }
    int code = 1;
    if (newest == nullptr) {
        if (set_aside_count == 0) std::fprintf(stderr, "veldor: there is no journal to recover\n");
    } else {
        // The journal's own bytes, which read as the image just read.
        size_t slash = name.rfind('/');
        std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : name.substr(0, slash);
        FILE* file = dos_open_new(folder.c_str());
        if (file != nullptr) std::fwrite(bytes.data(), 1, bytes.size(), file);
        int taken = file == nullptr ? -1 : dos_close_as_new(file, {name}, NameMatch::Exact);
        if (taken == 0) {
            std::printf("%s: %s, %d x %d, changed %s\n", showable(name).c_str(),
                        newest->info.file_name.empty() ? "(no name)" : showable(newest->info.file_name).c_str(),
                        newest->info.width, newest->info.height, journal_local_time(newest->info.changed_at).c_str());
            std::fflush(stdout);
            journal_discard(*newest);
            code = 0;
        } else if (errno == EEXIST) {
            std::fprintf(stderr, "veldor: %s exists: give a name that no file has\n", showable(name).c_str());
        } else {
            std::fprintf(stderr, "veldor: %s cannot be written: %s\n", showable(name).c_str(), std::strerror(errno));
        }
    }
    for (const JournalEntry& entry : entries) {
        if (!entry.kept) journal_release(entry);
    }
    return code;
}

}  // namespace

int recover_main(int argc, char** argv) {
    // At most one name is accepted, and it may not be empty or look like an option. A lone "-" is
    // allowed and, having no dot, becomes "-.GRO".
    if (argc > 3 || (argc == 3 && (argv[2][0] == '\0' || (argv[2][0] == '-' && argv[2][1] != '\0')))) {
        return usage_error(UsageOf::Recover, "", true);
    }
    return argc == 3 ? write_newest(argv[2]) : list_journals();
}
