// The journal's store: its folder, the locks that tell running editors from ended ones,
// writes that a kill never leaves half done, kept/ and reading back.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "services/journal.h"
#include "tests/test_support.h"

namespace {

// A private state folder for each test, through XDG_STATE_HOME.
class JournalTest : public testing::Test {
protected:
    void SetUp() override {
        journal_reset();
        const char* home = std::getenv("HOME");
        // HOME is remembered because the folder test points it elsewhere. A HOME that is not set
        // becomes the empty string, since a std::string cannot be made from null.
        home_ = home != nullptr ? home : "";
        ::setenv("XDG_STATE_HOME", dir_.file("state").c_str(), 1);
    }
    void TearDown() override {
        journal_reset();
        ::unsetenv("XDG_STATE_HOME");
        ::setenv("HOME", home_.c_str(), 1);
    }
    // The expected path is spelled out here rather than asked of journal_folder, so that the tests
    // have something to check its answer against.
    std::string folder() const { return dir_.file("state") + "/veldor"; }
    // Members are destroyed in reverse order, so the scratch folder outlives journal_, whose files
    // lie in it.
    ScratchDir dir_;
    std::string home_;
    JournalFile journal_;  // this editor's journal of an image
};

// The journal of the editor a child process stands for, held until the child ends.
JournalFile& child_journal() {
    static JournalFile journal;
    return journal;
}

JournalInfo info_for(const std::string& name, int width, int height, long long changed_at) {
    JournalInfo info;
    info.file_name = name;
    info.folder = "/home/someone/drawings";
    info.width = width;
    info.height = height;
    info.changed_at = changed_at;
    return info;
}

// Runs body in a child process that ends with its journal left behind (as a kill does),
// or, with the pipe hold, keeps running until the pipe's write end closes.
pid_t in_another_editor(void (*body)(), const int* hold = nullptr) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The fork copies the parent's journal state too, so the child clears it before it acts as
        // an editor of its own.
        journal_reset();
        body();
        // The child first closes its own copy of the write end. While that copy was open the read
        // below could never see the end of the pipe, and the child would wait forever.
        if (hold != nullptr) {
            ::close(hold[1]);
            int hold_fd = hold[0];
            char byte;
            ssize_t ignored = ::read(hold_fd, &byte, 1);
            (void)ignored;
        }
        // _Exit runs no destructors and no exit handlers, so child_journal() is not cleaned up and
        // its files stay as a kill would leave them. It also keeps the child from running on into
        // the rest of the tests.
        std::_Exit(0);
    }
    return pid;
}

// Once this returns the child's descriptors are closed and its locks are gone, so a search made
// afterwards sees its journal as abandoned. Searching without the wait would be a race.
void wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    // A missing folder gives the same empty list as an empty one, because iterating over it would
    // throw.
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(JournalTest, TheFolderComesFromTheStateHomeOrTheHomeAndIsMadePrivate) {
    // With false the path is only worked out and nothing is made on disk; with true the folder is
    // created.
    EXPECT_EQ(journal_folder(false), folder());
    EXPECT_FALSE(std::filesystem::exists(folder()));
    EXPECT_EQ(journal_folder(true), folder());
    // The mask leaves just the permission bits, which must be 0700 exactly: everything for the
    // owner, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(folder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored, as the standard says
    ::setenv("HOME", dir_.file("home").c_str(), 1);
    // Without a usable state home the path falls back to .local/state below HOME, and the missing
    // folders on the way are made as well.
    EXPECT_EQ(journal_folder(true), dir_.file("home") + "/.local/state/veldor");

    write_file_bytes(dir_.file("blocked"), "a file where the folder goes");
    ::setenv("XDG_STATE_HOME", dir_.file("blocked").c_str(), 1);
    // Cleared first, so that an ENOTDIR left by some earlier call cannot pass for the one expected
    // here.
    errno = 0;
    EXPECT_EQ(journal_folder(true), "");
    EXPECT_EQ(errno, ENOTDIR);
    // A failed write must leave the journal inactive, or the editor would count on files that do
    // not exist.
    EXPECT_FALSE(journal_.write("GROB", info_for("", 1, 1, 1)));
    EXPECT_FALSE(journal_.active());
}

TEST_F(JournalTest, AnEndedEditorsJournalIsFoundWholeAndARunningOnesIsNot) {
    pid_t ended = in_another_editor([] {
        // The side file holds one key=value pair a line, so a newline in the name would break it
        // if written raw. The name must come back exactly, percent sign included.
        JournalInfo info = info_for("FROG\nTWO%LINES.GRO", 131, 64, 2000000000);
        child_journal().write("first image", info);
        child_journal().write("second image", info);
    });
    wait_for(ended);
    // Two pipes order the processes: hold keeps the child running until the parent closes it,
    // ready tells the parent that the child's journal has been written.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Static because the lambda below cannot capture a local. The initializer runs only once in a
    // process, so the assignment after it sets the descriptor again if the test is repeated.
    static int ready_fd = ready[1];
    ready_fd = ready[1];
    pid_t running = in_another_editor(
        [] {
            child_journal().write("running image", info_for("", 8, 8, 2000000100));
            ssize_t ignored = ::write(ready_fd, "x", 1);
            (void)ignored;
        },
        hold);
    char byte;
    // Blocks until the child's journal is in place. Searching earlier could miss it merely because
    // it was not written yet, and the test would prove nothing.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    std::vector<JournalEntry> found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].info.file_name, "FROG\nTWO%LINES.GRO");
    EXPECT_EQ(found[0].info.folder, "/home/someone/drawings");
    EXPECT_EQ(found[0].info.width, 131);
    EXPECT_EQ(found[0].info.height, 64);
    EXPECT_EQ(found[0].info.changed_at, 2000000000);
    std::string bytes;
    ASSERT_TRUE(journal_read(found[0], &bytes));
    EXPECT_EQ(bytes, "second image");
    // The image's text has 12 bytes, so a limit of 4 must turn it down.
    EXPECT_FALSE(journal_read(found[0], &bytes, 4)) << "a journal over the limit is not read";
    // A hold counts even against a search by the same process, so one journal cannot be offered
    // twice until it is released.
    EXPECT_TRUE(journal_find_abandoned().empty()) << "a journal being offered is held";
    journal_release(found[0]);

    ::close(hold[1]);
    wait_for(running);
    // Closing the write end ended the child's read and so the child. Its journal now turns up next
    // to the first one, which was released above.
    found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 2u) << "the ended editor's journal is found once it has ended";
    EXPECT_EQ(found[0].info.changed_at, 2000000100) << "newest first";
    for (const JournalEntry& entry : found) journal_release(entry);
    ::close(hold[0]);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(JournalTest, ATakenJournalIsRewrittenInPlaceAndRemovedAtTheEnd) {
    // Waiting for the child at once makes sure that its lock has gone before the search.
    wait_for(in_another_editor([] { child_journal().write("old", info_for("A.GRO", 1, 1, 1000)); }));
    std::vector<JournalEntry> found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 1u);
    // The hold passes from the entry to journal_, so the entry is not released afterwards. From
    // here on journal_ writes to and removes the ended editor's files.
    journal_.take(found[0]);
    EXPECT_TRUE(journal_.active());
    EXPECT_EQ(journal_.path(), found[0].grob_path);
    ASSERT_TRUE(journal_.write("newer", info_for("A.GRO", 1, 1, 2000)));
    EXPECT_EQ(read_file_bytes(found[0].grob_path), "newer");
    // Still three files after the new write: it replaced the taken image and side file under their
    // own names instead of starting a second journal.
    EXPECT_EQ(names_in(folder()).size(), 3u) << "one image, one side file, one lock: " << names_in(folder()).size();
    journal_.remove();
    EXPECT_FALSE(journal_.active());
    EXPECT_TRUE(names_in(folder()).empty());
}

TEST_F(JournalTest, AJournalLetGoIsFoundAgainAndOneReleasedIsOfferedAgain) {
    ASSERT_TRUE(journal_.write("mine", info_for("", 2, 2, 1000)));
    std::string mine = journal_.path();
    EXPECT_TRUE(journal_find_abandoned().empty()) << "an editor never finds its own journal";
    // Gives up the hold but leaves the files, whereas remove() deletes them. The journal then
    // looks like that of an ended editor.
    journal_.let_go();
    std::vector<JournalEntry> found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].grob_path, mine);
    journal_release(found[0]);
    EXPECT_EQ(journal_find_abandoned().size(), 1u);
}

TEST_F(JournalTest, KeptJournalsMoveAsideAndTheOldestGoPastTwenty) {
    // With a limit of 20 this makes 22 journals, numbered 0 to 21, each changed one second after
    // the one before, so their order by age is certain.
    for (int n = 0; n < JOURNAL_KEPT_MAX + 2; ++n) {
        // Static so that the lambda can read it without a capture; the fork hands the child the
        // value set just before.
        static int number;
        number = n;
        wait_for(in_another_editor([] { child_journal().write("image " + std::to_string(number), info_for("", 1, 1, 1000 + number)); }));
        // Each round's journal is moved away before the next child starts, so every search finds
        // just the newest one.
        for (const JournalEntry& entry : journal_find_abandoned()) EXPECT_TRUE(journal_keep(entry));
    }
    EXPECT_TRUE(journal_find_abandoned().empty());
    std::vector<JournalEntry> kept = journal_list_kept();
    ASSERT_EQ(kept.size(), static_cast<size_t>(JOURNAL_KEPT_MAX));
    EXPECT_TRUE(kept[0].kept);
    // The newest comes first: 1000 + 20 + 1 = 1021. At the far end 1000 and 1001 have been
    // dropped, which leaves 1002 as the oldest.
    EXPECT_EQ(kept[0].info.changed_at, 1000 + JOURNAL_KEPT_MAX + 1);
    EXPECT_EQ(kept.back().info.changed_at, 1002) << "the two oldest went";
    std::string bytes;
    ASSERT_TRUE(journal_read(kept[0], &bytes));
    EXPECT_EQ(bytes, "image 21");
    EXPECT_TRUE(names_in(folder()) == std::vector<std::string>{"kept"}) << "no lock or side file stays behind";
    journal_discard(kept[0]);
    EXPECT_EQ(journal_list_kept().size(), static_cast<size_t>(JOURNAL_KEPT_MAX - 1));
}

TEST_F(JournalTest, AKillAtAnyMomentOfAWriteLeavesTheJournalBeforeOrAfterIt) {
    // A fixed seed gives the same sequence of delays on each run. Where in a write the kill lands
    // still depends on the machine.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        // Each round starts without a folder, so what is found afterwards can only come from this
        // round's writer.
        journal_reset();
        std::filesystem::remove_all(folder());
        // Every fifth round the kill comes up to 20 ms after the start, often during the first
        // write; the others it comes up to 20 ms after the first write is in place (the writer
        // says so through the pipe), during a later one, however long the first took on a
        // busy machine.
        const bool after_the_first = round % 5 != 0;
        int first_done[2];
        ASSERT_EQ(::pipe(first_done), 0);
        // Forked directly because this writer never returns: it goes on writing until the signal
        // ends it.
        pid_t writer = ::fork();
        if (writer == 0) {
            ::close(first_done[0]);
            // Generations of 256 KB, each of one repeated letter.
            for (int generation = 0;; ++generation) {
                // Neighbouring generations use different letters, so a file put together from two
                // of them would hold more than one letter.
                child_journal().write(std::string(256 * 1024, static_cast<char>('a' + generation % 26)),
                              info_for("", 1, 1, generation));
                if (generation == 0) {
                    [[maybe_unused]] ssize_t said = ::write(first_done[1], "1", 1);
                    ::close(first_done[1]);
                }
            }
        }
        ::close(first_done[1]);
        if (after_the_first) {
            // The wait also ends when the writer dies early, as its end of the pipe closes then.
            // That is why the parent closed its own copy first; otherwise only the 30 s limit
            // would end such a wait.
            pollfd first = {first_done[0], POLLIN, 0};
            EXPECT_EQ(::poll(&first, 1, 30000), 1) << "round " << round << ": the first write took 30 s";
        }
        ::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        ::kill(writer, SIGKILL);
        // The signal is sent without waiting for its effect, so the writer is reaped first. Until
        // it is gone its lock would hide the journal from the search.
        wait_for(writer);
        ::close(first_done[0]);
        std::vector<JournalEntry> found = journal_find_abandoned();
        // Only in the early rounds, 0, 5, 10 and so on, may nothing be found. In the others the
        // first write was complete, so an empty result would mean that a later write lost it.
        if (!after_the_first && found.empty()) continue;  // killed before its first write was in place
        ASSERT_EQ(found.size(), 1u) << "round " << round;
        std::string bytes;
        ASSERT_TRUE(journal_read(found[0], &bytes));
        // The full size rules out a cut file, and the single letter in the next check rules out a
        // mixed one.
        ASSERT_EQ(bytes.size(), 256u * 1024) << "round " << round;
        EXPECT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos) << "round " << round;
        journal_release(found[0]);
    }
}

TEST_F(JournalTest, LeftoversOfCutShortWritesGoWhenOldAndUnheld) {
    ASSERT_FALSE(journal_folder(true).empty());
    write_file_bytes(folder() + "/.journal-tmp-old", "cut short");
    // The file is made two minutes old by its time stamp, as the test cannot wait for it to age.
    std::filesystem::last_write_time(folder() + "/.journal-tmp-old",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    // A fresh temporary file may belong to an editor that is writing at this moment, so it has to
    // stay.
    write_file_bytes(folder() + "/.journal-tmp-new", "being written");
    // A lock with no image beside it, and held by no process, is the trace of a journal that is
    // gone and is cleared away.
    write_file_bytes(folder() + "/journal-20260101-000000-1.lock", "");
    EXPECT_TRUE(journal_find_abandoned().empty());
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{".journal-tmp-new"});
}

namespace {

// Leaves the files of an ended editor's journal in a folder, as written by hand.
void plant_journal(const std::string& folder, const std::string& named_file) {
    std::filesystem::create_directories(folder);
    write_file_bytes(folder + "/journal-20260101-000000-1.GRO", "%%HP: T(1)A(R)F(.);\r\nGROB 8 2 FF00");
    write_file_bytes(folder + "/journal-20260101-000000-1.info",
                     "veldor-journal 1\nfile=" + named_file + "\nwidth=8\nheight=2\nchanged=1\n");
}

// Every file below a folder with its bytes, links by where they point.
std::string contents_below(const std::string& folder) {
    std::string text;
    // symlink_status looks at the name itself, so a link whose target is gone does not count as
    // missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder))) return "(none)";
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string line = entry.path().string().substr(folder.size());
        // Asked before is_regular_file, which would follow the link and list the target's bytes as
        // though they lay in this folder.
        if (entry.is_symlink()) {
            line += " -> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            line += ": " + read_file_bytes(entry.path());
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace

TEST_F(JournalTest, AFolderOthersCouldChangeIsNeitherReadNorWritten) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*make)(const std::string& folder, const std::string& elsewhere);
        // Added to the state folder's path to get the path that journal_folder_unfit should
        // report; empty when the folder itself is at fault.
        const char* at_fault;  // below the state folder
        const char* why;
    };
    const Case cases[] = {
        {"writable by all", [](const std::string& f, const std::string&) { fs::permissions(f, fs::perms::all); }, "",
         "may be written by its group or others"},
        {"writable by its group",
         [](const std::string& f, const std::string&) { ::chmod(f.c_str(), 0770); }, "",
         "may be written by its group or others"},
        {"a link to a folder elsewhere",
         [](const std::string& f, const std::string& e) {
             // The real folder moves away with its journal and a link takes its place. Every file
             // is still reachable by the old path, so only the check for a link can keep the
             // journal from being read.
             fs::rename(f, e + "/moved");
             fs::create_directory_symlink(e + "/moved", f);
         },
         "", "is a symbolic link"},
        {"kept/ a link to a folder elsewhere",
         [](const std::string& f, const std::string& e) { fs::create_directory_symlink(e, f + "/kept"); }, "/kept",
         "is a symbolic link"},
        {"another user's",
         [](const std::string& f, const std::string&) {
             // Giving a folder away takes rights that an ordinary user lacks. When that fails the
             // folder is removed, and the loop passes over the case.
             if (::chown(f.c_str(), 65534, 65534) != 0) fs::remove_all(f);  // not allowed here: no such case
         },
         "", "belongs to another user"},
    };
    for (const Case& c : cases) {
        journal_reset();
        // If the case before left a link here, this removes the link and not what it points to;
        // the target goes with the elsewhere folder below.
        fs::remove_all(folder());
        std::string elsewhere = dir_.file("elsewhere");
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        plant_journal(folder(), "/home/u/notes.txt");
        ::chmod(folder().c_str(), 0700);
        // The folder was just set to 0700, whatever the umask made of it, so what the case does
        // next is the one thing wrong with it.
        c.make(folder(), elsewhere);
        if (!fs::exists(folder())) continue;
        const std::string before = contents_below(folder()) + contents_below(elsewhere);

        std::string path;
        EXPECT_EQ(journal_folder_unfit(&path), c.why) << c.what;
        EXPECT_EQ(path, folder() + c.at_fault) << c.what;
        errno = 0;
        EXPECT_EQ(journal_folder(true), "") << c.what;
        // EPERM marks a folder that exists but is refused, unlike the ENOTDIR of a path that
        // cannot be made.
        EXPECT_EQ(errno, EPERM) << c.what;
        EXPECT_TRUE(journal_find_abandoned().empty()) << c.what;
        EXPECT_TRUE(journal_list_kept().empty()) << c.what;
        EXPECT_FALSE(journal_.write("GROB", info_for("", 1, 1, 1))) << c.what;
        EXPECT_FALSE(journal_.active()) << c.what;
        // Compares both places, so a write that went through the link into the other folder would
        // show as well.
        EXPECT_EQ(contents_below(folder()) + contents_below(elsewhere), before) << c.what;
    }
}

TEST_F(JournalTest, AJournalWhoseImageSideFileOrLockIsALinkIsFoundButNeverReadThroughIt) {
    namespace fs = std::filesystem;
    const std::string id = "journal-20260101-000000-1";
    // Each of the three files becomes a link in turn while the rest of the journal stays as
    // planted.
    for (const char* linked : {".GRO", ".info", ".lock"}) {
        journal_reset();
        fs::remove_all(folder());
        plant_journal(folder(), "/home/u/notes.txt");
        ::chmod(folder().c_str(), 0700);
        std::string outside = dir_.file(std::string("outside") + linked);
        // The target is a well-formed image of another size, 8 x 1, so reading through the link
        // would succeed if it were tried.
        write_file_bytes(outside, "%%HP: T(1)A(R)F(.);\r\nGROB 8 1 81");
        // No lock was planted, so for .lock there is nothing to remove; that is not an error, and
        // the link is then made under a free name.
        fs::remove(folder() + "/" + id + linked);
        fs::create_symlink(outside, folder() + "/" + id + linked);

        std::vector<JournalEntry> found = journal_find_abandoned();
        ASSERT_EQ(found.size(), 1u) << linked << ": a link no longer hides its journal";
        EXPECT_TRUE(found[0].linked) << linked;
        std::string bytes;
        // Reading is checked only where the image is the link, the case in which it would lead
        // outside the folder.
        if (std::string(linked) == ".GRO") {
            EXPECT_FALSE(journal_read(found[0], &bytes)) << linked;
        }
        // Moving the journal aside must work on the link's own name: the file outside keeps its
        // bytes, and nothing stays under the lock's name.
        EXPECT_TRUE(journal_keep(found[0])) << linked;
        EXPECT_EQ(read_file_bytes(outside), "%%HP: T(1)A(R)F(.);\r\nGROB 8 1 81") << linked << ": untouched";
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder() + "/" + id + ".lock"))) << linked;
    }
}
