// The child-process service that Kermit and printer commands run under: exit codes, what
// goes in and out, the descriptors a child gets, ending it with its group, and its end
// when the program dies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "services/child_process.h"
#include "services/wake.h"
#include "tests/test_support.h"

namespace {

// Everything the child writes until it ends (or 5 s pass).
std::string output_until_end(ChildProcess& child) {
    std::string all;
    char buffer[256];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int got = child_read(child, buffer, sizeof buffer, 50);
        all.append(buffer, static_cast<size_t>(got));
        if (got == 0 && !child.running) break;
    }
    return all;
}

// True when the process is gone within a second: a signalled process dies when it is next
// scheduled, which on a busy machine is not at once.
bool process_gone_soon(pid_t pid) {
    for (int i = 0; i < 100 && process_alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !process_alive(pid);
}

// Waits up to 5 s for a file a child writes, and reads it.
std::string wait_for_file(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        std::string text = read_file_bytes(path);
        if (!text.empty() && text.back() == '\n') return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

bool watched_by_host(int fd) {
    pollfd fds[16];
    int count = wake_pollfds(fds, 16);
    for (int i = 0; i < count; ++i) {
        if (fds[i].fd == fd) return true;
    }
    return false;
}

}  // namespace

TEST(ChildProcess, GivesTheExitCodeAndOutputOnATerminalAndThroughPipes) {
    for (ChildLink link : {ChildLink::Terminal, ChildLink::Pipes}) {
        const bool pipes = link == ChildLink::Pipes;
        ChildProcess child;
        const char* argv[] = {"sh", "-c", "[ -t 0 ] && echo terminal; read line; echo \"got $line\"; exit 3", nullptr};
        ASSERT_EQ(child_start(child, argv, link), ChildStart::Started) << pipes;
        EXPECT_TRUE(watched_by_host(child.output_fd)) << "a sleeping host wakes for its output and its end";
        EXPECT_EQ(child_write(child, "abc\n", 4), 4);
        if (pipes) child_close_input(child);
        std::string output = output_until_end(child);
        EXPECT_EQ(output.find("terminal") != std::string::npos, !pipes) << output;
        EXPECT_NE(output.find("got abc"), std::string::npos) << output;
        EXPECT_FALSE(child_running(child));
        EXPECT_EQ(child.exit_status, 3) << pipes;
        child_end(child);
        EXPECT_EQ(child.output_fd, -1);
        EXPECT_FALSE(watched_by_host(child.output_fd));
    }
    ChildProcess missing;
    const char* argv[] = {"no-such-program-anywhere", nullptr};
    EXPECT_EQ(child_start(missing, argv, ChildLink::Pipes), ChildStart::NotFound);
    EXPECT_FALSE(missing.running);
}

TEST(ChildProcess, GetsOnlyItsThreeStandardDescriptorsInASessionOfItsOwn) {
    int stray = ::open("/dev/null", O_RDONLY);  // neither closed on exec nor meant for a child
    ASSERT_GE(stray, 3);
    for (ChildLink link : {ChildLink::Terminal, ChildLink::Pipes}) {
        ChildProcess child;
        // The session and group first: while a pipe or substitution of its own is open, the
        // shell's descriptors would show that too.
        const char* argv[] = {"sh", "-c", "printf '%s ' $(ps -o sid= -o pgid= -p $$); ls -m /proc/$$/fd", nullptr};
        ASSERT_EQ(child_start(child, argv, link), ChildStart::Started);
        std::string output = output_until_end(child);
        std::string session = std::to_string(child.pid);
        EXPECT_EQ(output.substr(0, output.find_first_of("\r\n")), session + " " + session + " 0, 1, 2")
            << "its session and process group, which are its own, then its descriptors";
        child_end(child);
    }
    ::close(stray);
}

// A wait for output is cut short by the child's end, also when its output closed before it
// ended: the end is taken when it comes, not when the wait runs out. A sleeping host wakes
// for it until it is taken, and then no more.
TEST(ChildProcess, AReadTakesTheChildsEndWhenItComesEvenAfterItsOutputClosed) {
    for (ChildLink link : {ChildLink::Terminal, ChildLink::Pipes}) {
        ChildProcess child;
        const char* argv[] = {"sh", "-c", "exec </dev/null >/dev/null 2>&1 3>&-; sleep 0.3; exit 4", nullptr};
        auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(child_start(child, argv, link), ChildStart::Started);
        int end_fd = child.end_fd;
        EXPECT_TRUE(end_fd >= 0 && watched_by_host(end_fd)) << "a sleeping host wakes for its end";
        char buffer[64];
        int reads = 0;
        while (child.running && reads < 10) {
            EXPECT_EQ(child_read(child, buffer, sizeof buffer, 5000), 0);
            ++reads;
        }
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(child.running);
        EXPECT_EQ(child.exit_status, 4);
        EXPECT_GE(took, std::chrono::milliseconds(300));
        EXPECT_LT(took, std::chrono::milliseconds(2000)) << "the end waited for the read's time to run out";
        EXPECT_FALSE(watched_by_host(end_fd)) << "an end taken wakes no host";
        child_end(child);
    }
}

TEST(ChildProcess, EndingSendsTermThenKillAfterTheGraceToTheWholeGroup) {
    struct Case {
        const char* what;
        const char* script;
        int status;
        bool after_grace;
    } cases[] = {
        {"a child that ends on TERM", "sleep 60 & echo $! > helper.pid; wait", 128 + SIGTERM, false},
        {"a child that ignores TERM", "trap '' TERM; sleep 60 & echo $! > helper.pid; wait; wait; sleep 60",
         128 + SIGKILL, true},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ChildProcess child;
        const char* argv[] = {"sh", "-c", c.script, nullptr};
        ASSERT_EQ(child_start(child, argv, ChildLink::Pipes), ChildStart::Started);
        pid_t helper = std::stoi(wait_for_file("helper.pid"));
        EXPECT_TRUE(child_running(child));
        auto started = std::chrono::steady_clock::now();
        child_end(child);
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(child.exit_status, c.status) << c.what;
        EXPECT_EQ(took >= std::chrono::milliseconds(CHILD_GRACE_MS), c.after_grace) << c.what;
        EXPECT_LT(took, std::chrono::milliseconds(CHILD_GRACE_MS + 400)) << c.what;
        EXPECT_FALSE(process_alive(child.pid)) << c.what;
        EXPECT_TRUE(process_gone_soon(helper)) << c.what << ": the rest of its group";
        EXPECT_FALSE(child.running);
    }
}

TEST(ChildProcess, EndsWhenTheProgramDiesWithoutEndingIt) {
    for (ChildLink link : {ChildLink::Terminal, ChildLink::Pipes}) {
        ScratchDir dir;
        pid_t program = ::fork();
        if (program == 0) {
            ChildProcess child;
            // It ignores TERM and HUP, so only the death signal can end it.
            const char* argv[] = {"sh", "-c", "trap '' TERM HUP; echo $$ > child.pid; while :; do sleep 1; done",
                                  nullptr};
            child_start(child, argv, link);
            wait_for_file("child.pid");
            _exit(0);
        }
        ASSERT_GT(program, 0);
        int status = 0;
        ::waitpid(program, &status, 0);
        pid_t child = std::stoi(wait_for_file("child.pid"));
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            gone = !process_alive(child);
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(gone) << "the child outlived the program";
        if (!gone) ::kill(child, SIGKILL);
    }
}

TEST(ChildProcess, AWriteToAChildThatStoppedReadingFailsInsteadOfEndingTheProgram) {
    ChildProcess child;
    const char* argv[] = {"sh", "-c", "exec 0<&-; exit 0", nullptr};
    ASSERT_EQ(child_start(child, argv, ChildLink::Pipes), ChildStart::Started);
    output_until_end(child);
    EXPECT_EQ(child_write(child, "x", 1), -1);
    child_end(child);
    EXPECT_EQ(child.exit_status, 0);
}
