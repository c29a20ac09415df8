// veldor --recover: the journals listed, and the newest written out without replacing a file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "services/journal.h"
#include "tests/test_support.h"

namespace {

// Leaves a journal behind as an editor killed after writing it would.
void leave_journal(const std::string& bytes, const std::string& name, long long changed_at) {
    pid_t pid = ::fork();
    if (pid == 0) {
        journal_reset();
        JournalInfo info;
        info.file_name = name;
        info.width = 8;
        info.height = 2;
        info.changed_at = changed_at;
        std::_Exit(journal_write(bytes, info) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

int run(std::vector<std::string> args, std::string* out, std::string* err) {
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

    leave_journal("kept image", "OLD.GRO", 1798000000);
    for (const JournalEntry& entry : journal_find_abandoned()) journal_keep(entry);
    leave_journal("older image", "", 1798100000);
    leave_journal("newest image", "FROG\n.GRO", 1798200000);

    EXPECT_EQ(run({"--recover"}, &out, &err), 0);
    std::string folder = dir_.file("state") + "/veldor/";
    EXPECT_TRUE(testing::internal::RE::PartialMatch(out, testing::internal::RE(
        "^" + folder + "journal-[-0-9]*\\.GRO  FROG\\?\\.GRO  8 x 2  2026-12-25 12:00\n" + folder +
        "journal-[-0-9]*\\.GRO  \\(no name\\)  8 x 2  2026-12-24 08:13\n" + folder +
        "kept/journal-[-0-9]*\\.GRO  OLD\\.GRO  8 x 2  2026-12-23 04:26  \\(kept\\)\n$")))
        << out;

    write_file_bytes("TAKEN.GRO", "someone's file");
    EXPECT_EQ(run({"--recover", "TAKEN"}, &out, &err), 1);
    EXPECT_EQ(err, "veldor: TAKEN.GRO exists: give a name that no file has\n");
    EXPECT_EQ(read_file_bytes("TAKEN.GRO"), "someone's file");

    // A name is taken exactly: a file differing only in letter case is another file.
    write_file_bytes("back.gro", "another file");
    EXPECT_EQ(run({"--recover", "BACK"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("BACK.GRO"), "newest image");
    EXPECT_EQ(read_file_bytes("back.gro"), "another file");
    EXPECT_EQ(run({"--recover", "NEXT.GRO"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("NEXT.GRO"), "older image") << "the one written is off the list";
    EXPECT_EQ(run({"--recover", "LAST.GRO"}, &out, &err), 0);
    EXPECT_EQ(read_file_bytes("LAST.GRO"), "kept image");
    EXPECT_EQ(run({"--recover", "NONE.GRO"}, &out, &err), 1);
    EXPECT_EQ(err, "veldor: there is no journal to recover\n");

    EXPECT_EQ(run({"--recover", "A", "B"}, &out, &err), 2);
    EXPECT_EQ(run({"--recover", "--help"}, &out, &err), 2);
}
