// Print jobs: each job opens its sink at its first byte and ends with status calls.
// By default a job is a new file LPTn-NNNN.PCL in the current directory; VELDOR_LPT1 and
// VELDOR_LPT2 name a device, FIFO or file instead, or with a leading '|' a command to pipe
// to. Every sink is written without blocking, so that a stalled printer never holds the
// program: the caller keeps its own loop going while a port is busy.
#include "pc/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/child_process.h"
#include "pc/host.h"

namespace {

constexpr size_t SINK_BUFFER_BYTES = 64 * 1024;
// How long one call may wait for a busy sink: short enough for the caller to stay lively.
constexpr int SINK_WAIT_MS = 10;

struct Port {
    bool in_job = false;
    bool failed = false;
    int fd = -1;
    bool piped = false;     // a command sink
    ChildProcess command;   // its shell
    char output_line[128] = "";  // the command's output line being read
    int output_length = 0;
    char last_output[128] = "";  // its last complete line
    char cause[PRINTER_CAUSE_SIZE] = "";  // why the job failed
    std::string created;   // the file this job created, removed if the job is dropped
    uint8_t buffer[SINK_BUFFER_BYTES];
    size_t buffered = 0;   // bytes in the buffer
    size_t written = 0;    // of those, bytes the sink has taken
    uint32_t last_taken_ms = 0;
    bool command_waited_for = false;
    uint32_t command_deadline_ms = 0;
};

Port ports[2];

// Keeps the first reason for a failure.
[[gnu::format(printf, 2, 3)]] void set_cause(Port& p, const char* format, ...) {
    p.failed = true;
    if (p.cause[0] != '\0') return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(p.cause, sizeof p.cause, format, arguments);
    va_end(arguments);
}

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

// The user's command, run by the shell in a session and process group of its own, reading
// the job on its standard input.
bool start_command(const char* command, Port& p) {
    const char* argv[] = {"/bin/sh", "-c", command, nullptr};
    if (child_start(p.command, argv, ChildLink::Pipes) == ChildStart::Started) return true;
    set_cause(p, "the printer command could not be started");
    return false;
}

// Takes what the command wrote (it must not stall on a full pipe); its last line is kept
// for the reason of a failure.
// wait_ms: how long to wait for the first of it, or for the command's end.
void take_command_output(Port& p, int wait_ms = 0) {
    char output[512];
    for (int got; (got = child_read(p.command, output, sizeof output, wait_ms)) > 0; wait_ms = 0) {
        for (int i = 0; i < got; ++i) {
            char ch = output[i];
            if (ch == '\n' || ch == '\r') {
                if (p.output_length > 0) {
                    p.output_line[p.output_length] = '\0';
                    std::snprintf(p.last_output, sizeof p.last_output, "%s", p.output_line);
                }
                p.output_length = 0;
            } else if (p.output_length < static_cast<int>(sizeof p.output_line) - 1) {
                p.output_line[p.output_length++] = static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
            }
        }
    }
}

void open_sink(int port, Port& p) {
    host_show_screen();  // what the program wrote before its job is on the screen first
    p.in_job = true;
    p.failed = false;
    p.cause[0] = p.last_output[0] = '\0';
    p.output_length = 0;
    p.buffered = p.written = 0;
    p.command_waited_for = false;
    p.piped = false;
    p.created.clear();
    p.last_taken_ms = host_now_ms();
    const char* variable = port == 0 ? "VELDOR_LPT1" : "VELDOR_LPT2";
    const char* setting = std::getenv(variable);
    if (setting != nullptr && setting[0] == '|') {
        const char* command = setting + 1;
        while (*command == ' ' || *command == '\t') ++command;
        if (*command == '\0') {
            set_cause(p, "%s names an empty printer command", variable);
        } else {
            p.piped = start_command(command, p);
            if (!p.piped) p.failed = true;
        }
        return;
    }
    if (setting != nullptr && setting[0] != '\0') {
        p.fd = open_path(setting, p.created);
        if (p.fd < 0) set_cause(p, "%.60s: %s", setting, std::strerror(errno));
    } else {
        p.fd = open_numbered_file(port, p.created);
        if (p.fd < 0) set_cause(p, "LPT%d-NNNN.PCL: %s", port + 1, std::strerror(errno));
    }
}

// Ends a command: its whole process group, then the shell is reaped.
void stop_command(Port& p) {
    if (!p.piped) return;
    child_end(p.command);
    p.piped = false;
}

void close_fd(Port& p) {
    if (p.fd >= 0) ::close(p.fd);
    p.fd = -1;
    if (p.piped) child_close_input(p.command);
}

// Hands the sink bytes without blocking: the count taken, 0 when it takes none now, -1
// when it fails (errno tells why).
long write_sink(Port& p, const uint8_t* bytes, size_t count) {
    if (p.piped) {
        take_command_output(p);
        long n = child_write(p.command, bytes, static_cast<long>(count));
        if (n < 0) errno = EPIPE;
        return n;
    }
    ssize_t n;
    do {
        n = ::write(p.fd, bytes, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && errno == EAGAIN) return 0;
    return n;
}

int sink_fd(const Port& p) { return p.piped ? p.command.input_fd : p.fd; }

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
        long n = write_sink(p, p.buffer + p.written, p.buffered - p.written);
        if (n > 0) {
            p.written += static_cast<size_t>(n);
            p.last_taken_ms = host_now_ms();
            continue;
        }
        if (n < 0) {
            if (p.piped) {
                set_cause(p, "the printer command stopped reading the job");
            } else {
                set_cause(p, "%s", std::strerror(errno));
            }
            break;
        }
        if (host_now_ms() - p.last_taken_ms >= PRINTER_STALL_MS) {
            set_cause(p, "the printer took no byte for %u s", PRINTER_STALL_MS / 1000);
            break;
        }
        if (wait_ms <= 0) break;
        pollfd out{sink_fd(p), POLLOUT, 0};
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
    if (p.piped) {
        if (p.failed) {
            stop_command(p);
        } else if (child_running(p.command)) {
            take_command_output(p);
            uint32_t now = host_now_ms();
            if (!p.command_waited_for) {
                p.command_waited_for = true;
                p.command_deadline_ms = now + PRINTER_COMMAND_EXIT_MS;
            }
            if (static_cast<int32_t>(now - p.command_deadline_ms) < 0) {
                take_command_output(p, SINK_WAIT_MS);  // the caller comes back at once
                r.set_ah(PRINTER_SELECTED | PRINTER_ACKNOWLEDGE);
                return;
            }
            stop_command(p);
            set_cause(p, "the printer command did not end within %u s of the job's last byte",
                      PRINTER_COMMAND_EXIT_MS / 1000);
        } else {
            take_command_output(p);
            int status = p.command.exit_status;
            stop_command(p);
            if (status > 128) {
                set_cause(p, "the printer command was ended by signal %d", status - 128);
            } else if (status != 0) {
                if (p.last_output[0] != '\0') {
                    set_cause(p, "the printer command exited with status %d: %s", status, p.last_output);
                } else {
                    set_cause(p, "the printer command exited with status %d", status);
                }
            }
        }
    }
    p.in_job = false;
    p.created.clear();
    r.set_ah(p.failed ? PRINTER_IO_ERROR | PRINTER_SELECTED : PRINTER_NOT_BUSY | PRINTER_SELECTED);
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

const char* printer_failure_cause(int port) { return port >= 0 && port <= 1 ? ports[port].cause : ""; }

void printer_ports_discard() {
    for (Port& p : ports) {
        if (p.in_job) drop_job(p);
    }
}
