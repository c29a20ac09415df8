// Keeping what a receive brought: every file, however many and however named, and the
// private folder gone on every way out, a signal and a kill's leftovers included.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "host/script_host.h"
#include "services/kermit_receive.h"
#include "services/process.h"
#include "tests/fake_kermit.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string STRING = "%%HP: T(1)A(R)F(.);\r\n\"HELLO\"";
// Two hex digits a row, the lowest bit leftmost: 10 sets pixel 0 of the first row and 08 pixel 7
// of the second.
const std::string TEXT_GROB = "%%HP: T(1)A(R)F(.);\r\nGROB 8 2 1008";

// veldor --receive on the command line: its exit code, standard output and error.
int receive_command(std::string* out, std::string* err) {
    // argv points into these strings, so they must outlive the call; the closing null pointer
    // follows the convention for main.
    std::vector<std::string> args = {"veldor", "--receive"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const char* image = nullptr;
    // Both streams are captured, so the tests can compare the whole output exactly and the
    // command's text stays out of the test log.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = run_command_line(static_cast<int>(args.size()), argv.data(), &image);
    *out = testing::internal::GetCapturedStdout();
    *err = testing::internal::GetCapturedStderr();
    return code;
}

// The private folders of receives in the current folder.
std::vector<std::string> receive_folders() {
    // rfind with position 0 tests for a prefix. Sorting is needed because a directory lists its
    // entries in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".veldor-receive-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReceiveKeeping, TwoHundredFilesInOneGoAreAllKeptAndNamed) {
    // arrive takes the name sent, the name stored and the payload. The 200 files S0 to S199 share
    // one payload.
    FakeKermit kermit("i=0; while [ $i -lt 200 ]; do arrive S$i S$i string; i=$((i+1)); done; exit 0");
    kermit.payload("string", STRING);
    std::string out, err;
    EXPECT_EQ(receive_command(&out, &err), 0) << err;
    std::string expected;
    // The names are expected in order of arrival, so S10 follows S9 rather than S1.
    for (int i = 0; i < 200; ++i) expected.append("S").append(std::to_string(i)).append("\n");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(err, "");
    // Exactly 200, so nothing else may be left beside the kept files.
    EXPECT_EQ(left_files().size(), 200u);
    EXPECT_EQ(read_file_bytes("S199"), STRING);
    EXPECT_TRUE(receive_folders().empty());
}

TEST(ReceiveKeeping, NamesThatAreNoSafeFileNameAreKeptUnderOnesThatAre) {
    // Each file as C-Kermit shows and stores it: the name literally, control characters and
    // all (a line feed breaks the display's line), a long one cut to the 255 bytes of a file
    // name, and the editor's own names, which are never taken.
    const std::string long_name(300, 'L');
    struct Case {
        const char* what;
        std::string shown;   // the display's "SENT => LOCAL" line
        std::string stored;  // the file Kermit made
        std::string kept;
    };
    // Each byte that may not stand in a name becomes one underscore: ESC and the bracket after it
    // give two. A GROB without an extension gets .GRO. The editor's own names match in either case
    // and get a number before the extension; VELDOR-RECOVERED-1 would itself be a recovery name,
    // so that one ends in -1-1.
    const std::vector<Case> cases = {
        {"a line feed", "A\nB.GRO => A\nB.GRO", "A\nB.GRO", "A_B.GRO"},
        {"an escape", "C\x1b[2JD => C\x1b[2JD", "C\x1b[2JD", "C__2JD.GRO"},
        {"a bell and a tab", "E\a\tF => E\a\tF", "E\a\tF", "E__F.GRO"},
        {"300 characters", long_name + " => " + long_name, long_name.substr(0, 255), std::string(64, 'L') + ".GRO"},
        {"nothing but control characters", "\x01\x02 => \x01\x02", "\x01\x02", "__.GRO"},
        {"the settings file", "VELDOR.CFG => VELDOR.CFG", "VELDOR.CFG", "VELDOR-1.CFG"},
        {"the settings file in small letters", "veldor.cfg => veldor.cfg", "veldor.cfg", "veldor-1.cfg"},
        {"a recovery file", "VELDOR-RECOVERED.GRO => VELDOR-RECOVERED.GRO", "VELDOR-RECOVERED.GRO",
         "VELDOR-RECOVERED-1-1.GRO"},
        {"a numbered recovery file", "VELDOR-RECOVERED-7.GRO => VELDOR-RECOVERED-7.GRO", "VELDOR-RECOVERED-7.GRO",
         "VELDOR-RECOVERED-7-1.GRO"},
    };
    for (const Case& c : cases) {
        // The names come from payload files, so their control characters never pass through the
        // script's quoting. The quotes around $(cat ...) keep a line feed inside a name; the shell
        // would drop one at the end, which no case has.
        std::string body = "printf '%s\\r\\n' \"$(cat ../payload/shown)\"; cp ../payload/grob \"$(cat ../payload/stored)\";"
                           " printf '\\r  34  100%%   100  7  [OK]\\r\\n'; exit 0";
        FakeKermit kermit(body);
        kermit.payload("grob", TEXT_GROB);
        kermit.payload("shown", c.shown);
        kermit.payload("stored", c.stored);
        std::string out, err;
        EXPECT_EQ(receive_command(&out, &err), 0) << c.what << ": " << err;
        EXPECT_EQ(out, c.kept + "\n") << c.what;
        EXPECT_EQ(read_file_bytes(c.kept), TEXT_GROB) << c.what;
        EXPECT_TRUE(receive_folders().empty()) << c.what;
    }
}

// The display line of the second file is followed by an error instead of the [OK] line. With its
// name altered by the escape, the file must still be told apart from the finished one.
TEST(ReceiveKeeping, AFileCutShortUnderANameTheDisplayLostIsNotKept) {
    // The first file whole, the second cut off by a failed transfer: both names hold an escape.
    FakeKermit kermit(
        "printf 'A\\033B => A\\033B\\r\\n'; cp ../payload/grob \"$(printf 'A\\033B')\";"
        " printf '\\r  34  100%%   100  7  [OK]\\r\\n'; sleep 0.05;"
        " printf 'C\\033D => C\\033D\\r\\n'; printf 'GROB 8' > \"$(printf 'C\\033D')\";"
        " printf '?Too many retries.\\r\\n'; exit 1");
    kermit.payload("grob", TEXT_GROB);
    std::string out, err;
    // One file kept is a success, though kermit exited with 1; its reason still goes to standard
    // error.
    EXPECT_EQ(receive_command(&out, &err), 0) << err;
    EXPECT_EQ(out, "A_B.GRO\n");
    EXPECT_EQ(err, "veldor: Too many retries.\n");
    EXPECT_EQ(left_files(), std::vector<std::string>{"A_B.GRO"});
}

TEST(ReceiveKeeping, ASignalDuringAReceiveLeavesNoPrivateFolder) {
    FakeKermit kermit("printf 'P1 => P1\\r\\n'; printf 'GROB 8' > P1; sleep 60 & wait");
    // The signal ends the process that receives, so the receive runs in a child. _Exit leaves
    // without running the exit handlers and buffers inherited from the test program.
    pid_t child = ::fork();
    if (child == 0) {
        process_start();
        std::string out, err;
        std::_Exit(receive_command(&out, &err));
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists("kermit.pid") && std::chrono::steady_clock::now() < deadline) ::usleep(10000);
    ::usleep(100000);
    EXPECT_EQ(receive_folders().size(), 1u) << "the receive is under way";
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must exit by itself with 128 + 15 = 143, which shows that it got to clean up. A
    // child killed outright by SIGTERM would make WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_TRUE(receive_folders().empty());
    // The half file P1 lay in the private folder and must go with it.
    EXPECT_EQ(left_files(), std::vector<std::string>{});
}

TEST(ReceiveKeeping, TheEditorEndedByASignalDuringAReceiveLeavesNoPrivateFolder) {
    fresh_machine();
    FakeKermit kermit("printf 'P1 => P1\\r\\n'; printf 'GROB 8' > P1; sleep 60 & wait");
    ScriptStep signal_step = at(300, 170, 0, 1);
    signal_step.signal = SIGTERM;
    Script script;
    // Alt+R and the empty line start a wait for the calculator, 40 polls let the transfer begin,
    // and then the signal comes. The 1000 polls after it keep the script from running out first.
    script.steps = {keys({extended_key(0x13)}, 2), at(300, 170, 0, 40), signal_step, at(300, 170, 0, 1000)};
    script.lines = {""};
    // The statement runs in a child process, so the signal does not end the tests. The folder
    // check below still sees the child's work, since both share the file system.
    EXPECT_EXIT(
        {
            process_start();
            run_program(script);
        },
        testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_TRUE(receive_folders().empty());
}

TEST(ReceiveKeeping, AFolderAKilledReceiveLeftIsRemovedOnceOldAndUnheld) {
    // Removal needs both conditions: the folder is old and nobody holds its lock. 120 s counts as
    // old and 5 s does not.
    struct Left {
        const char* name;
        int age_s;
        bool held;
        bool removed;
    };
    const Left left[] = {
        {".veldor-receive-OLD123", 120, false, true},
        {".veldor-receive-NEW123", 5, false, false},
        {".veldor-receive-HELD12", 120, true, false},
    };
    // Both ways in must clear up: the command line's receive and the start of the editor.
    for (const char* next_run : {"receive", "editor start"}) {
        std::vector<int> holds;
        fresh_machine();
        FakeKermit kermit("exit 0");
        for (const Left& l : left) {
            fs::create_directory(l.name);
            write_file_bytes(std::string(l.name) + "/FROG", "a whole megabyte, once");
            // Set after the file is written, because making a file in a folder renews the folder's
            // own time.
            fs::last_write_time(l.name, fs::file_time_type::clock::now() - std::chrono::seconds(l.age_s));
            if (l.held) {
                // A flock belongs to the open file, not the process, so this one also stands
                // against another open of the folder from the same process. It lasts until the
                // descriptor is closed, after the checks below.
                int fd = ::open(l.name, O_RDONLY | O_DIRECTORY);
                ::flock(fd, LOCK_EX);
                holds.push_back(fd);
            }
        }
        if (std::string(next_run) == "receive") {
            std::string out, err;
            // Nothing arrives, so the command fails with 1, but the old folder must be gone all
            // the same.
            EXPECT_EQ(receive_command(&out, &err), 1);
        } else {
            EXPECT_EQ(run_program(session({})), 0);
        }
        for (const Left& l : left) EXPECT_EQ(!fs::exists(l.name), l.removed) << next_run << ": " << l.name;
        for (int fd : holds) ::close(fd);
    }
}
