// veldor --recover: the journals listed, and the newest written out without replacing a file.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "services/journal.h"
#include "tests/test_support.h"

namespace {

// Runs the recover option inside the test process and judges it by exit status, both output
// streams and the files it leaves. Journals come from short-lived child processes, so their writer
// is dead by the time the command looks for them and they count as abandoned. The fixture points
// XDG_STATE_HOME at a scratch folder first and the children inherit it, so writer and reader use
// the same place. The three images differ in one hex digit, which tells from the bytes which
// journal was written out.
const std::string KEPT_IMAGE = HEADER + "8 2 0100", OLDER_IMAGE = HEADER + "8 2 0200", NEWEST_IMAGE = HEADER + "8 2 0300";

// Leaves a journal behind as an editor killed after writing it would.
void leave_journal(const std::string& bytes, const std::string& name, long long changed_at) {
    pid_t pid = ::fork();
    if (pid == 0) {
        journal_reset();
        JournalInfo info;
        info.file_name = name;
        // The size noted is 8 by 2 for every journal, even for random bytes and the 512 by 64
        // image, so it says nothing about the content.
        info.width = 8;
        info.height = 2;
        info.changed_at = changed_at;
        JournalFile journal;
        // _Exit skips destructors and exit handlers, so the journal object is not torn down and
        // the child does not run the test program's own shutdown.
        std::_Exit(journal.write(bytes, info) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

int run(std::vector<std::string> args, std::string* out, std::string* err) {
    // args is taken by value, so its strings stay alive and writable while argv points into them.
    // The closing null is not counted.
    std::vector<char*> argv = {const_cast<char*>("veldor")};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const char* image = nullptr;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = run_command_line(static_cast<int>(argv.size()) - 1, argv.data(), &image);
    *out = testing::internal::GetCapturedStdout();
    *err = testing::internal::GetCapturedStderr();
    return code;
}

class RecoverCommand : public testing::Test {
protected:
    // UTC makes the listed times the same on every machine: 1798200000 prints as 2026-12-25 12:00,
    // and 1798100000, which is 27 h 46 min 40 s earlier, as 2026-12-24 08:13.
    void SetUp() override {
        journal_reset();
        ::setenv("XDG_STATE_HOME", dir_.file("state").c_str(), 1);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        journal_reset();
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("TZ");
        ::tzset();
    }
    ScratchDir dir_;
};

}  // namespace

TEST_F(RecoverCommand, ListsJournalsAndKeptOnesThenWritesTheNewestUnderAFreeNameOnly) {
    std::string out, err;
    EXPECT_EQ(run({"--recover"}, &out, &err), 0);
    EXPECT_EQ(out, "No unsaved images are kept.\n");
    EXPECT_EQ(err, "");

    leave_journal(KEPT_IMAGE, "OLD.GRO", 1798000000);
    // Only the first journal exists yet, so this loop sets aside that one alone. The two written
    // after it stay abandoned.
    for (const JournalEntry& entry : journal_find_abandoned()) journal_keep(entry);
    leave_journal(OLDER_IMAGE, "", 1798100000);
    leave_journal(NEWEST_IMAGE, "FROG\n.GRO", 1798200000);

    EXPECT_EQ(run({"--recover"}, &out, &err), 0);
    std::string folder = dir_.file("state") + "/veldor/";
    // Anchored at both ends, the pattern covers the whole output: abandoned journals newest first,
    // then the kept one. A line break inside a name shows as a question mark.
    EXPECT_TRUE(testing::internal::RE::PartialMatch(out, testing::internal::RE(
        "^" + folder + "journal-[-0-9]*\\.GRO  FROG\\?\\.GRO  8 x 2  2026-12-25 12:00\n" + folder +
        "journal-[-0-9]*\\.GRO  \\(no name\\)  8 x 2  2026-12-24 08:13\n" + folder +
        "kept/journal-[-0-9]*\\.GRO  OLD\\.GRO  8 x 2  2026-12-23 04:26  \\(kept\\)\n$")))
        << out;

    write_file_bytes("TAKEN.GRO", "someone's file");
    // The missing extension is added before the check, so TAKEN collides with TAKEN.GRO. The
    // refusal must not use up the journal: the newest image is still there for BACK below.
    EXPECT_EQ(run({"--recover", "TAKEN"}, &out, &err), 1);
    EXPECT_EQ(err, "veldor: TAKEN.GRO exists: give a name that no file has\n");
    EXPECT_EQ(read_file_bytes("TAKEN.GRO"), "someone's file");

    // A name is taken exactly: a file differing only in letter case is another file.
    write_file_bytes("back.gro", "another file");
    EXPECT_EQ(run({"--recover", "BACK"}, &out, &err), 0) << err;
    EXPECT_EQ(read_file_bytes("BACK.GRO"), NEWEST_IMAGE);
    EXPECT_EQ(read_file_bytes("back.gro"), "another file");
    EXPECT_EQ(run({"--recover", "NEXT.GRO"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("NEXT.GRO"), OLDER_IMAGE) << "the one written is off the list";
    EXPECT_EQ(run({"--recover", "LAST.GRO"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("LAST.GRO"), KEPT_IMAGE);
    EXPECT_EQ(run({"--recover", "NONE.GRO"}, &out, &err), 1);
    EXPECT_EQ(err, "veldor: there is no journal to recover\n");

    EXPECT_EQ(run({"--recover", "A", "B"}, &out, &err), 2);
    EXPECT_EQ(run({"--recover", "--help"}, &out, &err), 2);
}

TEST_F(RecoverCommand, AJournalThatIsNoImageIsKeptAsideWithOneLineAndNothingIsWritten) {
    std::mt19937 random(28);
    std::string noise(3000, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"3,000 random bytes", noise},
        {"empty", ""},
        {"cut short in its header", HEADER.substr(0, 25)},
        {"an image of no pixels", HEADER + "0 0"},
    };
    std::string folder = dir_.file("state") + "/veldor";
    for (const Case& c : cases) {
        leave_journal(c.bytes, "FROG.GRO", 1798200000);
        std::string out, err;
        EXPECT_EQ(run({"--recover", "OUT.GRO"}, &out, &err), 1) << c.what;
        EXPECT_EQ(out, "") << c.what;
        EXPECT_TRUE(testing::internal::RE::FullMatch(
            err, testing::internal::RE("veldor: the journal " + folder +
                                       "/journal-[-0-9]*\\.GRO cannot be read as an image; it is moved to " + folder +
                                       "/kept\n")))
            << c.what << ": " << err;
        EXPECT_FALSE(std::filesystem::exists("OUT.GRO")) << c.what;
        ASSERT_EQ(journal_list_kept().size(), 1u) << c.what;
        std::string kept;
        EXPECT_TRUE(journal_read(journal_list_kept()[0], &kept));
        EXPECT_EQ(kept, c.bytes) << c.what << ": kept as it was";
        // Without this the next case would find two kept journals, and the count of one would
        // fail.
        std::filesystem::remove_all(folder);
    }

    // Set aside, it no longer stands in the way of an older journal that reads.
    leave_journal(OLDER_IMAGE, "OLD.GRO", 1798100000);
    // The noise is the newer of the two, so it is tried first. One call moves it aside, goes on to
    // the older journal and still returns 0.
    leave_journal(noise, "FROG.GRO", 1798200000);
    std::string out, err;
    EXPECT_EQ(run({"--recover", "OUT.GRO"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("OUT.GRO"), OLDER_IMAGE);
    EXPECT_EQ(journal_list_kept().size(), 1u);
}

TEST_F(RecoverCommand, AJournalIsDroppedOnlyOnceItsCopyIsWrittenWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    ::mkdir("disk", 0755);
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::string image = HEADER + "512 64 " + std::string(512 * 64 / 4, 'F');  // 8 KB and more
    leave_journal(image, "BIG.GRO", 1798200000);
    // 12 KB of the 16 KB are taken, so the copy's 8,192 digits (512 x 64 cells, four to a digit)
    // cannot fit in the 4 KB left.
    write_file_bytes("disk/filler", std::string(12 * 1024, 'x'));
    std::string out, err;
    EXPECT_EQ(run({"--recover", "disk/BIG.GRO"}, &out, &err), 1);
    EXPECT_EQ(err, "veldor: disk/BIG.GRO cannot be written: No space left on device\n");
    // No partial copy may stay under the requested name, or a second try would be refused because
    // the file exists.
    EXPECT_FALSE(std::filesystem::exists("disk/BIG.GRO"));
    std::vector<JournalEntry> left = journal_find_abandoned();
    ASSERT_EQ(left.size(), 1u) << "the journal stays";
    std::string bytes;
    EXPECT_TRUE(journal_read(left[0], &bytes));
    EXPECT_EQ(bytes, image);
    journal_release(left[0]);
    ::umount("disk");
}

TEST_F(RecoverCommand, AStateFolderOthersMayWriteIsNamedAndNoJournalThereIsReadOrDropped) {
    leave_journal(NEWEST_IMAGE, "FROG.GRO", 1798200000);
    std::string folder = dir_.file("state") + "/veldor";
    ::chmod(folder.c_str(), 0777);
    for (std::vector<std::string> args : {std::vector<std::string>{"--recover"}, {"--recover", "OUT.GRO"}}) {
        std::string out, err;
        EXPECT_EQ(run(args, &out, &err), 1) << args.size();
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "veldor: the journal folder " + folder +
                           " may be written by its group or others; its journals are not read\n");
    }
    EXPECT_FALSE(std::filesystem::exists("OUT.GRO"));
    ::chmod(folder.c_str(), 0700);
    // Counted with the mode back at 0700, so the result shows what the two refused runs left.
    EXPECT_EQ(journal_find_abandoned().size(), 1u) << "the journal is still there";
}
