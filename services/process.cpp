// Standard descriptors and terminating signals of the program's process.
#include "services/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {
volatile sig_atomic_t stop_signal = 0;
int wake_pipe[2] = {-1, -1};

void on_stop_signal(int number) {
    int saved = errno;
    stop_signal = number;
    if (wake_pipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

// Opens /dev/null on a standard descriptor that is closed, so that the next open, socket
// or pipe does not take its number (and get the listing written into it).
void fill_if_closed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
        ::dup2(null_fd, fd);
        ::close(null_fd);
    }
}
}  // namespace

void process_start() {
    for (int fd = 0; fd <= 2; ++fd) fill_if_closed(fd);
    std::signal(SIGPIPE, SIG_IGN);
    if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe[0] = wake_pipe[1] = -1;
    }
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) ::sigaction(number, &action, nullptr);
}

int process_wake_fd() { return wake_pipe[0]; }

int process_stop_signal() { return stop_signal; }
