// The --recover command line: listing and writing out journals, with no display.
#include "cli/recover_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "pc/dos_files.h"
#include "services/journal.h"

namespace {

// The journals no running editor holds, then the kept ones, each list newest first.
std::vector<JournalEntry> every_journal() {
    std::vector<JournalEntry> entries = journal_find_abandoned();
    for (JournalEntry& kept : journal_list_kept()) entries.push_back(kept);
    return entries;
}

int list_journals() {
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
    std::vector<JournalEntry> entries = every_journal();
    const JournalEntry* newest = nullptr;
    for (const JournalEntry& entry : entries) {
        if (newest == nullptr || entry.info.changed_at > newest->info.changed_at) newest = &entry;
    }
    int code = 1;
    std::string bytes;
    if (newest == nullptr) {
        std::fprintf(stderr, "veldor: there is no journal to recover\n");
    } else if (!journal_read(*newest, &bytes)) {
        std::fprintf(stderr, "veldor: %s cannot be read\n", showable(newest->grob_path).c_str());
    } else {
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
    if (argc > 3 || (argc == 3 && (argv[2][0] == '\0' || (argv[2][0] == '-' && argv[2][1] != '\0')))) {
        return usage_error(UsageOf::Recover, "", true);
    }
    return argc == 3 ? write_newest(argv[2]) : list_journals();
}
