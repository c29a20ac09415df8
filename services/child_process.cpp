// Helper programs on a pseudo-terminal or pipes of their own: started without a shell in
// a session of their own, read and written without blocking, ended with their whole
// process group.
#include "services/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "services/process.h"
#include "services/wake.h"

namespace {

constexpr int MAX_CHILDREN = 8;
ChildProcess* children[MAX_CHILDREN] = {};  // the children started and not yet ended

void track(ChildProcess* child) {
    for (ChildProcess*& slot : children) {
        if (slot == nullptr) {
            slot = child;
            return;
        }
    }
}

void untrack(ChildProcess* child) {
    for (ChildProcess*& slot : children) {
        if (slot == child) slot = nullptr;
    }
}

// Reads what the child wrote; notices when its side is gone (end of file on a pipe, EIO
// on a terminal), after which the descriptor is no longer watched (it would wake every
// sleep at once).
int read_output(ChildProcess& child, char* buffer, int size) {
    ssize_t got = ::read(child.output_fd, buffer, static_cast<size_t>(size));
    if (got > 0) return static_cast<int>(got);
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        child.output_closed = true;
        wake_unwatch_fd(child.output_fd);
    }
    return 0;
}

void close_end_fd(ChildProcess& child) {
    if (child.end_fd < 0) return;
    wake_unwatch_fd(child.end_fd);
    ::close(child.end_fd);
    child.end_fd = -1;
}

void close_ends(ChildProcess& child) {
    close_end_fd(child);
    if (child.input_fd >= 0 && child.input_fd != child.output_fd) ::close(child.input_fd);
    child.input_fd = -1;
    if (child.output_fd >= 0) {
        wake_unwatch_fd(child.output_fd);
        ::close(child.output_fd);
        child.output_fd = -1;
    }
}

int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

// True once the child has ended (and been reaped).
bool reap(ChildProcess& child, bool wait) {
    if (!child.running) return true;
    int wait_status = 0;
    pid_t got;
    do {
        got = ::waitpid(child.pid, &wait_status, wait ? 0 : WNOHANG);
    } while (got == -1 && errno == EINTR);
    if (got == 0) return false;
    child.running = false;
    child.exit_status = got == child.pid ? status_of(wait_status) : -1;
    close_end_fd(child);  // readable for good now: it would wake every sleep at once
    return true;
}

// Waits up to wait_ms for the child to end (at once without its pidfd); true once it has.
bool reap_within(ChildProcess& child, int wait_ms) {
    if (reap(child, false)) return true;
    if (child.end_fd < 0 || wait_ms <= 0) return false;
    pollfd watched = {child.end_fd, POLLIN, 0};
    ::poll(&watched, 1, wait_ms);
    return reap(child, false);
}

// What the new process is given as its standard files.
struct ChildFiles {
    ChildLink link;
    const char* terminal_name;  // Terminal: the pseudo-terminal to open
    int input = -1;             // Pipes: the read end of its standard input
    int output = -1;            // Pipes: the write end of its standard output and error
    int handed = -1;            // a descriptor it gets as CHILD_HANDED_FD, or -1
};

// In the new process: its own session, its standard files, nothing else open, and the
// program. On failure the reason goes to the parent through error_fd.
[[noreturn]] void become_child(const ChildFiles& files, int error_fd, const char* const* argv, pid_t parent) {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) std::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Should the program die without ending it: KILL, since Kermit carries on after TERM.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(127);
    int error = 0;
    if (::setsid() == -1) error = errno;
    if (error == 0 && files.link == ChildLink::Terminal) {
        int terminal = ::open(files.terminal_name, O_RDWR);
        if (terminal < 0) {
            error = errno;
        } else {
            ::ioctl(terminal, TIOCSCTTY, 0);
            struct winsize size {};
            size.ws_row = 24;
            size.ws_col = 80;
            ::ioctl(terminal, TIOCSWINSZ, &size);
            for (int fd = 0; fd < 3; ++fd) {
                if (terminal != fd) ::dup2(terminal, fd);
            }
        }
    } else if (error == 0) {
        if (::dup2(files.input, 0) < 0 || ::dup2(files.output, 1) < 0 || ::dup2(files.output, 2) < 0) error = errno;
    }
    int first_closed = 3;
    if (error == 0 && files.handed >= 0) {
        if (error_fd == CHILD_HANDED_FD) error_fd = ::fcntl(error_fd, F_DUPFD_CLOEXEC, CHILD_HANDED_FD + 1);
        if (files.handed == CHILD_HANDED_FD) {
            if (::fcntl(CHILD_HANDED_FD, F_SETFD, 0) < 0) error = errno;
        } else if (::dup2(files.handed, CHILD_HANDED_FD) < 0) {
            error = errno;
        }
        first_closed = CHILD_HANDED_FD + 1;
    }
    if (error == 0) {
        // error_fd (above 2, closed on exec) is the only one left beside the standard three
        // and the one handed on.
        if (error_fd > first_closed) ::close_range(static_cast<unsigned>(first_closed), static_cast<unsigned>(error_fd) - 1, 0);
        ::close_range(static_cast<unsigned>(error_fd) + 1, ~0U, 0);
        ::execvp(argv[0], const_cast<char* const*>(argv));
        error = errno;
    }
    [[maybe_unused]] ssize_t ignored = ::write(error_fd, &error, sizeof error);
    _exit(127);
}

void close_both(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) ::close(fds[i]);
        fds[i] = -1;
    }
}

// Our ends (output, input) and the child's files, for the link asked for.
bool open_link(ChildLink link, char* terminal_name, int name_size, ChildFiles& files, int& output, int& input,
               int input_pipe[2], int output_pipe[2]) {
    files.link = link;
    files.terminal_name = terminal_name;
    if (link == ChildLink::Terminal) {
        int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0) return false;
        if (::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 ||
            ::ptsname_r(terminal, terminal_name, static_cast<size_t>(name_size)) != 0) {
            ::close(terminal);
            return false;
        }
        output = input = terminal;
        return true;
    }
    if (::pipe2(input_pipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(output_pipe, O_CLOEXEC) != 0) {
        close_both(input_pipe);
        return false;
    }
    files.input = input_pipe[0];
    files.output = output_pipe[1];
    output = output_pipe[0];
    input = input_pipe[1];
    return true;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

ChildStart child_start(ChildProcess& child, const char* const* argv, ChildLink link, int handed_fd) {
    untrack(&child);  // a record used before is listed once at most
    child = ChildProcess{};
    // A child that stops reading its input fails the write, it does not end the program.
    if (link == ChildLink::Pipes) std::signal(SIGPIPE, SIG_IGN);
    char terminal_name[128] = "";
    ChildFiles files{};
    int output = -1;
    int input = -1;
    int input_pipe[2] = {-1, -1};
    int output_pipe[2] = {-1, -1};
    if (!open_link(link, terminal_name, sizeof terminal_name, files, output, input, input_pipe, output_pipe)) {
        return ChildStart::Failed;
    }
    files.handed = handed_fd;
    auto close_ours = [&] {
        ::close(output);
        if (input != output) ::close(input);
    };
    int error_pipe[2];
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        close_ours();
        if (link == ChildLink::Pipes) {
            ::close(files.input);
            ::close(files.output);
        }
        return ChildStart::Failed;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) become_child(files, error_pipe[1], argv, parent);
    ::close(error_pipe[1]);
    if (link == ChildLink::Pipes) {  // the child's ends are its own now
        ::close(files.input);
        ::close(files.output);
    }
    if (pid < 0) {
        ::close(error_pipe[0]);
        close_ours();
        return ChildStart::Failed;
    }
    child.pid = pid;
    child.running = true;
    int error = 0;
    ssize_t got;
    do {
        got = ::read(error_pipe[0], &error, sizeof error);  // ends at the exec, or with its error
    } while (got == -1 && errno == EINTR);
    ::close(error_pipe[0]);
    if (got > 0) {
        reap(child, true);
        close_ours();
        child = ChildProcess{};
        return error == ENOENT ? ChildStart::NotFound : ChildStart::Failed;
    }
    set_nonblocking(output);
    if (input != output) set_nonblocking(input);
    child.output_fd = output;
    child.input_fd = input;
    child.end_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // pidfds close on exec; glibc 2.36 declares its wrapper for C alone
    track(&child);
    wake_watch_fd(output, POLLIN);  // a sleeping host wakes for the child's output and its end
    if (child.end_fd >= 0) wake_watch_fd(child.end_fd, POLLIN);
    return ChildStart::Started;
}

int child_read(ChildProcess& child, char* buffer, int size, int wait_ms) {
    if (child.output_fd < 0) return 0;
    // A child that has gone still has its last output waiting: that is taken first.
    bool ended = reap(child, false);
    if (!child.output_closed) {
        if (int got = read_output(child, buffer, size); got > 0) return got;
    }
    if (ended || process_stop_signal() != 0) return 0;
    // A terminating signal ends the wait at once, through the process's wake pipe; the
    // child's end, through its pidfd (its terminal may close a moment before it is reaped).
    pollfd watched[3] = {{child.output_fd, POLLIN, 0}, {child.end_fd, POLLIN, 0}, {process_wake_fd(), POLLIN, 0}};
    if (child.output_closed) watched[0].fd = -1;
    ::poll(watched, 3, wait_ms);
    if (child.output_closed) {
        reap(child, false);
        return 0;
    }
    int got = read_output(child, buffer, size);
    if (got == 0) reap(child, false);
    return got;
}

long child_write(ChildProcess& child, const void* bytes, long count) {
    if (child.input_fd < 0) return -1;
    ssize_t n;
    do {
        n = ::write(child.input_fd, bytes, static_cast<size_t>(count));
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return n;
    return errno == EAGAIN ? 0 : -1;
}

void child_close_input(ChildProcess& child) {
    if (child.input_fd >= 0 && child.input_fd != child.output_fd) ::close(child.input_fd);
    if (child.input_fd != child.output_fd) child.input_fd = -1;
}

bool child_running(ChildProcess& child) { return !reap(child, false); }

void child_end(ChildProcess& child) {
    if (child.running) {
        ::kill(-child.pid, SIGTERM);
        // The grace is measured on the clock, and the child's end is taken the moment it
        // comes (a signal may end a wait early, so it is waited for again).
        const auto grace_ends = std::chrono::steady_clock::now() + std::chrono::milliseconds(CHILD_GRACE_MS);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(grace_ends - std::chrono::steady_clock::now());
            if (child.end_fd < 0) {
                if (reap(child, false) || left.count() <= 0) break;
                ::usleep(5 * 1000);
            } else if (reap_within(child, static_cast<int>(left.count()) + 1) || left.count() <= 0) {
                break;
            }
        }
        // What is left of the group after the grace goes too, the leader ended or not.
        ::kill(-child.pid, SIGKILL);
        reap(child, true);
    }
    close_ends(child);
    untrack(&child);
}

void child_processes_discard() {
    for (ChildProcess*& slot : children) {
        if (slot == nullptr) continue;
        ChildProcess& child = *slot;
        if (child.running) {
            ::kill(-child.pid, SIGKILL);
            reap(child, true);
        }
        close_ends(child);
        slot = nullptr;
    }
}
