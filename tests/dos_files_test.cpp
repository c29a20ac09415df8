// The file services' saves: names taken without replacing, writes in place, leftovers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pc/dos_files.h"
#include "tests/test_support.h"

namespace {

// Checks how the DOS-style file services put a saved file on disk, by saving into a scratch folder
// and then looking at names, contents, inodes and ownership. An ordinary save goes through
// save_bytes, which opens by name and expects the close to return 0. A new file is opened without
// a final name, which is settled at the close from the list in NAMES. Most checks end with the
// sorted listing of the folder, so a stray temporary fails them as well as a wrong name.
void save_bytes(const char* name, const std::string& bytes) {
    FILE* file = dos_open(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    ASSERT_EQ(dos_close(file), 0);
}

ino_t inode_of(const char* path) {
    struct stat st = {};
    ::stat(path, &st);
    return st.st_ino;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted bytewise: a dot comes before
    // capitals, capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

void make_old(const char* path) {
    // Both times go two minutes back. This has to follow the writing of the file, which would set
    // its modification time to now again.
    struct utimbuf times = {::time(nullptr) - 120, ::time(nullptr) - 120};
    ::utime(path, &times);
}

// Listed in order of preference. dos_close_as_new returns the index of the name it took, so 2
// means R-2.GRO.
const std::vector<std::string> NAMES = {"R.GRO", "R-1.GRO", "R-2.GRO", "R-3.GRO", "R-4.GRO", "R-5.GRO",
                                        "R-6.GRO", "R-7.GRO", "R-8.GRO", "R-9.GRO"};

}  // namespace

TEST(DosFiles, ANewFileTakesTheFirstFreeNameAndNeverOneMadeWhileItWasWritten) {
    ScratchDir dir;
    // The small-letter name must count as R.GRO being taken, even where the file system tells the
    // two apart.
    write_file_bytes("r.gro", "older, other case");
    FILE* file = dos_open_new("");
    ASSERT_NE(file, nullptr);
    std::fputs("mine", file);
    // This name is taken after the open but before the close, so a name picked at the open would
    // replace this file. Indexes 0 and 1 are both gone now, which leaves 2.
    write_file_bytes("R-1.GRO", "made meanwhile");
    EXPECT_EQ(dos_close_as_new(file, NAMES), 2);
    EXPECT_EQ(read_file_bytes("r.gro"), "older, other case");
    EXPECT_EQ(read_file_bytes("R-1.GRO"), "made meanwhile");
    EXPECT_EQ(read_file_bytes("R-2.GRO"), "mine");
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"R-1.GRO", "R-2.GRO", "r.gro"}));
}

TEST(DosFiles, ProgramsNamingNewFilesAtTheSameMomentEachGetTheirOwn) {
    ScratchDir dir;
    constexpr int WRITERS = 8;
    // A starting gate: nothing is ever written to the pipe, so a read returns only once every copy
    // of its write end is closed. That is why each child closes its own copy and the parent closes
    // its one after the last fork.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < WRITERS; ++n) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            FILE* file = dos_open_new("");
            std::fprintf(file, "writer %d", n);
            char byte;
            ssize_t ignored = ::read(go[0], &byte, 1);  // all start naming when the pipe closes
            (void)ignored;
            // The child reports through its exit status, because a failed expectation in it would
            // not reach the parent. _Exit also keeps it from running the parent's exit handlers.
            std::_Exit(dos_close_as_new(file, NAMES) >= 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each writer's text is different, so a file replaced by another writer makes the set smaller
    // than 8.
    std::set<std::string> contents;
    for (const std::string& name : names_in(".")) contents.insert(read_file_bytes(name));
    EXPECT_EQ(contents.size(), static_cast<size_t>(WRITERS)) << "every writer's file is there";
}

TEST(DosFiles, ASaveRenamesOverAPlainFileButWritesInPlaceWhereItHasOtherLinks) {
    ScratchDir dir;
    write_file_bytes("PLAIN.GRO", "old");
    ino_t plain_before = inode_of("PLAIN.GRO");
    save_bytes("PLAIN.GRO", "new plain");
    EXPECT_EQ(read_file_bytes("PLAIN.GRO"), "new plain");
    // A changed inode shows that a new file took the name rather than the old one being rewritten.
    EXPECT_NE(inode_of("PLAIN.GRO"), plain_before);

    // The old text is longer than the new one, so a write in place that did not shorten the file
    // would leave a tail.
    write_file_bytes("LINKED.GRO", "a longer old text");
    ASSERT_EQ(::link("LINKED.GRO", "OTHER-NAME.GRO"), 0);
    ino_t linked_before = inode_of("LINKED.GRO");
    save_bytes("linked.gro", "new");
    EXPECT_EQ(read_file_bytes("LINKED.GRO"), "new");
    EXPECT_EQ(read_file_bytes("OTHER-NAME.GRO"), "new") << "the other link sees the save";
    EXPECT_EQ(inode_of("LINKED.GRO"), linked_before);
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"LINKED.GRO", "OTHER-NAME.GRO", "PLAIN.GRO"}));
}

TEST(DosFiles, ASaveByRootOverAnotherUsersFileLeavesItTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to save another user's file";
    ScratchDir dir;
    write_file_bytes("THEIRS.GRO", "old");
    ASSERT_EQ(::chown("THEIRS.GRO", 65534, 65534), 0);
    ::chmod("THEIRS.GRO", 0640);
    save_bytes("THEIRS.GRO", "new");
    struct stat st = {};
    ::stat("THEIRS.GRO", &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file_bytes("THEIRS.GRO"), "new");
}

TEST(DosFiles, ASaveRemovesTemporariesOfCutShortSavesOnlyWhenOldAndHeldByNobody) {
    ScratchDir dir;
    write_file_bytes(".veldor-save-old", "left by a kill");
    make_old(".veldor-save-old");
    write_file_bytes(".veldor-save-new", "a save under way");
    write_file_bytes(".veldor-save-held", "a long save under way");
    make_old(".veldor-save-held");
    // A flock belongs to the open file, not to the process, so this lock also stands against a
    // second open by the save in this same process.
    int held = ::open(".veldor-save-held", O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    write_file_bytes(".veldor-other", "not ours");
    make_old(".veldor-other");
    save_bytes("A.GRO", "saved");
    // Only the temporary that is both old and unlocked has gone. The new one, the locked one and
    // the old file with another prefix each fail one condition.
    EXPECT_EQ(names_in("."), (std::vector<std::string>{".veldor-other", ".veldor-save-held", ".veldor-save-new", "A.GRO"}));
    ::close(held);
}
