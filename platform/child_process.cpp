// Helper programs on a pseudo-terminal of their own: started without a shell, read
// without blocking, ended with their whole process group.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "platform/wake.h"

namespace {

// How long an ended child may take to go after TERM before KILL ends it: C-Kermit catches
// TERM in the middle of a transfer and goes on, so this is kept short.
constexpr int LINGER_MS = 100;

ChildProcess* current = nullptr;
bool terminal_closed = false;  // the child's side of the terminal is gone

// Reads what the child wrote; notices when its side of the terminal is gone (EIO), after
// which the terminal is no longer watched (it would wake every sleep at once).
int read_terminal(ChildProcess& child, char* buffer, int size) {
    ssize_t got = ::read(child.terminal_fd, buffer, static_cast<size_t>(size));
    if (got > 0) return static_cast<int>(got);
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        terminal_closed = true;
        wake_unwatch_fd(child.terminal_fd);
    }
    return 0;
}

void close_terminal(ChildProcess& child) {
    if (child.terminal_fd < 0) return;
    wake_unwatch_fd(child.terminal_fd);
    ::close(child.terminal_fd);
    child.terminal_fd = -1;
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
    return true;
}

// In the new process: the terminal becomes its controlling terminal and standard files.
[[noreturn]] void become_child(const char* terminal_name, int error_fd, const char* const* argv, pid_t parent) {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) std::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // should the program die without ending it
    if (::getppid() != parent) _exit(127);
    int error = 0;
    int terminal = -1;
    if (::setsid() == -1 || (terminal = ::open(terminal_name, O_RDWR)) < 0) error = errno;
    if (error == 0) {
        ::ioctl(terminal, TIOCSCTTY, 0);
        struct winsize size {};
        size.ws_row = 24;
        size.ws_col = 80;
        ::ioctl(terminal, TIOCSWINSZ, &size);
        for (int fd = 0; fd < 3; ++fd) {
            if (terminal != fd) ::dup2(terminal, fd);
        }
        if (terminal > 2 && terminal != error_fd) ::close(terminal);
        int kept = ::fcntl(error_fd, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0) {
            error_fd = kept;
            ::close_range(3, static_cast<unsigned>(kept) - 1, 0);
            ::close_range(static_cast<unsigned>(kept) + 1, ~0U, 0);
        }
        ::execvp(argv[0], const_cast<char* const*>(argv));
        error = errno;
    }
    [[maybe_unused]] ssize_t ignored = ::write(error_fd, &error, sizeof error);
    _exit(127);
}

}  // namespace

ChildStart child_start(ChildProcess& child, const char* const* argv) {
    child = ChildProcess{};
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char terminal_name[128];
    if (terminal < 0) return ChildStart::Failed;
    if (::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 ||
        ::ptsname_r(terminal, terminal_name, sizeof terminal_name) != 0) {
        ::close(terminal);
        return ChildStart::Failed;
    }
    int error_pipe[2];
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) {
        ::close(terminal);
        return ChildStart::Failed;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) become_child(terminal_name, error_pipe[1], argv, parent);
    ::close(error_pipe[1]);
    if (pid < 0) {
        ::close(error_pipe[0]);
        ::close(terminal);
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
        ::close(terminal);
        child = ChildProcess{};
        return error == ENOENT ? ChildStart::NotFound : ChildStart::Failed;
    }
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    child.terminal_fd = terminal;
    terminal_closed = false;
    current = &child;
    wake_watch_fd(terminal, POLLIN);  // a sleeping host wakes for the child's output
    return ChildStart::Started;
}

int child_read(ChildProcess& child, char* buffer, int size, int wait_ms) {
    if (child.terminal_fd < 0) return 0;
    // A child that has gone still has its last output waiting: that is taken first.
    bool ended = reap(child, false);
    if (!terminal_closed) {
        if (int got = read_terminal(child, buffer, size); got > 0) return got;
    }
    if (ended || process_stop_signal() != 0) return 0;
    // A terminating signal ends the wait at once, through the process's wake pipe.
    pollfd watched[2] = {{child.terminal_fd, POLLIN, 0}, {process_wake_fd(), POLLIN, 0}};
    if (terminal_closed) watched[0].fd = -1;
    ::poll(watched, watched[1].fd >= 0 ? 2 : 1, wait_ms);
    if (terminal_closed) {
        reap(child, false);
        return 0;
    }
    return read_terminal(child, buffer, size);
}

void child_end(ChildProcess& child) {
    if (child.running) {
        ::kill(-child.pid, SIGTERM);
        for (int waited_ms = 0; waited_ms < LINGER_MS && !reap(child, false); waited_ms += 10) ::usleep(10 * 1000);
        if (child.running) {
            ::kill(-child.pid, SIGKILL);
            reap(child, true);
        }
    }
    close_terminal(child);
    if (current == &child) current = nullptr;
}

void child_processes_discard() {
    if (current == nullptr) return;
    ChildProcess& child = *current;
    if (child.running) {
        ::kill(-child.pid, SIGKILL);
        reap(child, true);
    }
    close_terminal(child);
    current = nullptr;
}
