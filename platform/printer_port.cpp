// Print jobs: each job opens its sink at its first byte and ends with status calls.
// By default a job is a new file LPTn-NNNN.PCL in the current directory; VELDOR_LPT1 and
// VELDOR_LPT2 name a device, FIFO or file instead, or with a leading '|' a command to pipe
// to. Every sink is written without blocking, so that a stalled printer never holds the
// program: the caller keeps its own loop going while a port is busy.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host.h"

namespace {

constexpr size_t SINK_BUFFER_BYTES = 64 * 1024;
// How long one call may wait for a busy sink: short enough for the caller to stay lively.
constexpr int SINK_WAIT_MS = 10;

struct Port {
    bool in_job = false;
    bool failed = false;
    int fd = -1;
    pid_t command = -1;    // a command sink: the shell, leader of its own process group
    std::string created;   // the file this job created, removed if the job is dropped
    uint8_t buffer[SINK_BUFFER_BYTES];
    size_t buffered = 0;   // bytes in the buffer
    size_t written = 0;    // of those, bytes the sink has taken
    uint32_t last_taken_ms = 0;
    bool command_waited_for = false;
    uint32_t command_deadline_ms = 0;
};

Port ports[2];

// A new numbered file that no earlier job has used.
int open_numbered_file(int port, std::string& created) {
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "LPT%d-%04d.PCL", port + 1, number);
        int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd >= 0) {
            created = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// A device, a FIFO or a file. A FIFO that no one reads fails at once (ENXIO) instead of
// waiting in open; a file that did not exist is this job's own.
int open_path(const char* path, std::string& created) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0) {
        created = path;
        return fd;
    }
    if (errno != EEXIST) return -1;
    return ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// The user's command, run by the shell in its own process group, reading the job on its
// standard input; the pipe's other end, or -1.
int start_command(const char* command, pid_t& pid) {
    std::signal(SIGPIPE, SIG_IGN);  // a command that stops reading fails the job, not us
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    std::fflush(nullptr);
    pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);  // ignored here; the command gets the usual default
        ::dup2(pipe_fds[0], 0);
        ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[0]);
    if (pid < 0) {
        ::close(pipe_fds[1]);
        return -1;
    }
    ::setpgid(pid, pid);  // also here, so that it holds before either side goes on
    ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
    return pipe_fds[1];
}

void open_sink(int port, Port& p) {
    host_show_screen();  // what the program wrote before its job is on the screen first
    p.in_job = true;
    p.failed = false;
    p.buffered = p.written = 0;
    p.command_waited_for = false;
    p.created.clear();
    p.last_taken_ms = host_now_ms();
    const char* setting = std::getenv(port == 0 ? "VELDOR_LPT1" : "VELDOR_LPT2");
    if (setting != nullptr && setting[0] == '|') {
        p.fd = start_command(setting + 1, p.command);
    } else if (setting != nullptr && setting[0] != '\0') {
        p.fd = open_path(setting, p.created);
    } else {
        p.fd = open_numbered_file(port, p.created);
    }
    if (p.fd < 0) p.failed = true;
}

// Ends a command: its whole process group, then the shell is reaped.
void stop_command(Port& p) {
    if (p.command <= 0) return;
    ::kill(-p.command, SIGKILL);
    while (::waitpid(p.command, nullptr, 0) < 0 && errno == EINTR) {
    }
    p.command = -1;
}

void close_fd(Port& p) {
    if (p.fd >= 0) ::close(p.fd);
    p.fd = -1;
}

// Drops the job: nothing more goes out, and nothing of it is left behind.
void drop_job(Port& p) {
    close_fd(p);
    stop_command(p);
    if (!p.created.empty()) ::unlink(p.created.c_str());
    p.in_job = false;
    p.created.clear();
    p.buffered = p.written = 0;
}

// Hands the sink what it takes of the buffer now, waiting up to wait_ms for it to take
// anything. A sink that has taken nothing for PRINTER_STALL_MS fails the job.
void drain(Port& p, int wait_ms) {
    while (!p.failed && p.written < p.buffered) {
        ssize_t n = ::write(p.fd, p.buffer + p.written, p.buffered - p.written);
        if (n > 0) {
            p.written += static_cast<size_t>(n);
            p.last_taken_ms = host_now_ms();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            p.failed = true;
            break;
        }
        if (host_now_ms() - p.last_taken_ms >= PRINTER_STALL_MS) {
            p.failed = true;
            break;
        }
        if (wait_ms <= 0) break;
        pollfd out{p.fd, POLLOUT, 0};
        ::poll(&out, 1, wait_ms);
        wait_ms = 0;
    }
    if (p.written == p.buffered) p.buffered = p.written = 0;
}

void send_byte(Regs& r, Port& p) {
    if (!p.failed && p.buffered == SINK_BUFFER_BYTES) drain(p, SINK_WAIT_MS);
    if (p.failed) {
        r.set_ah(PRINTER_IO_ERROR | PRINTER_TIMEOUT | PRINTER_SELECTED);
        return;
    }
    if (p.buffered == SINK_BUFFER_BYTES) {
        r.set_ah(PRINTER_TIMEOUT | PRINTER_SELECTED);
        return;
    }
    p.buffer[p.buffered++] = r.al();
    r.set_ah(PRINTER_NOT_BUSY | PRINTER_SELECTED);
}

// One step of ending the job: the rest of the buffer, then the command's exit.
void end_step(Regs& r, Port& p) {
    if (!p.failed && p.buffered > 0) drain(p, SINK_WAIT_MS);
    if (!p.failed && p.buffered > 0) {
        r.set_ah(PRINTER_SELECTED);
        return;
    }
    close_fd(p);  // the command sees the end of its input
    bool ok = !p.failed;
    if (p.command > 0) {
        if (p.failed) {
            stop_command(p);
        } else {
            int status = 0;
            pid_t done = ::waitpid(p.command, &status, WNOHANG);
            if (done == 0) {
                uint32_t now = host_now_ms();
                if (!p.command_waited_for) {
                    p.command_waited_for = true;
                    p.command_deadline_ms = now + PRINTER_COMMAND_EXIT_MS;
                }
                if (static_cast<int32_t>(now - p.command_deadline_ms) < 0) {
                    ::poll(nullptr, 0, SINK_WAIT_MS);  // the caller comes back at once
                    r.set_ah(PRINTER_SELECTED | PRINTER_ACKNOWLEDGE);
                    return;
                }
                stop_command(p);
                ok = false;
            } else {
                p.command = -1;
                if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
            }
        }
    }
    p.in_job = false;
    p.created.clear();
    r.set_ah(ok ? PRINTER_NOT_BUSY | PRINTER_SELECTED : PRINTER_IO_ERROR | PRINTER_SELECTED);
}

}  // namespace

void int17(Regs& r) {
    if (r.dx > 1) {
        r.set_ah(PRINTER_TIMEOUT | PRINTER_IO_ERROR);
        return;
    }
    Port& p = ports[r.dx];
    switch (r.ah()) {
    case 0x00:  // print character
        if (!p.in_job) open_sink(r.dx, p);
        send_byte(r, p);
        return;
    case 0x01:  // initialise the port: the job under way is dropped
        if (p.in_job) drop_job(p);
        r.set_ah(PRINTER_NOT_BUSY | PRINTER_SELECTED);
        return;
    case 0x02:  // read status: the job under way ends here
        if (p.in_job) {
            end_step(r, p);
        } else {
            r.set_ah(PRINTER_NOT_BUSY | PRINTER_SELECTED);
        }
        return;
    default:
        r.set_ah(PRINTER_NOT_BUSY | PRINTER_SELECTED);
        return;
    }
}

void printer_ports_discard() {
    for (Port& p : ports) {
        if (p.in_job) drop_job(p);
    }
}
