// Print jobs: each job opens its sink at its first byte and ends with a status call.
// By default a job is a new file LPTn-NNNN.PCL in the current directory; VELDOR_LPT1 and
// VELDOR_LPT2 name a device or file instead, or with a leading '|' a command to pipe to.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr size_t SINK_BUFFER_BYTES = 64 * 1024;

struct Port {
    FILE* sink = nullptr;
    bool is_pipe = false;
    bool failed = false;
    bool in_job = false;
};

Port ports[2];

// A new numbered file that no earlier job has used.
FILE* open_numbered_file(int port) {
    for (int number = 1; number <= 9999; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "LPT%d-%04d.PCL", port + 1, number);
        int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return ::fdopen(fd, "wb");
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

void open_sink(int port, Port& p) {
    p.in_job = true;
    p.failed = false;
    p.is_pipe = false;
    const char* setting = std::getenv(port == 0 ? "VELDOR_LPT1" : "VELDOR_LPT2");
    if (setting != nullptr && setting[0] == '|') {
        std::signal(SIGPIPE, SIG_IGN);  // a command that stops reading fails the job, not us
        std::fflush(nullptr);
        p.sink = ::popen(setting + 1, "w");
        p.is_pipe = true;
    } else if (setting != nullptr && setting[0] != '\0') {
        p.sink = std::fopen(setting, "wb");
    } else {
        p.sink = open_numbered_file(port);
    }
    if (p.sink == nullptr) {
        p.failed = true;
        return;
    }
    std::setvbuf(p.sink, nullptr, _IOFBF, SINK_BUFFER_BYTES);
}

// Ends the job under way; true when every byte reached the sink.
bool close_sink(Port& p) {
    bool ok = !p.failed;
    if (p.sink != nullptr) {
        if (std::fflush(p.sink) != 0 || std::ferror(p.sink)) ok = false;
        if (p.is_pipe) {
            int status = ::pclose(p.sink);
            if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
        } else if (std::fclose(p.sink) != 0) {
            ok = false;
        }
    }
    p = Port{};
    return ok;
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
        if (!p.failed && putc_unlocked(r.al(), p.sink) == EOF) p.failed = true;
        r.set_ah(p.failed ? PRINTER_IO_ERROR | PRINTER_SELECTED : PRINTER_NOT_BUSY | PRINTER_SELECTED);
        return;
    case 0x02: {  // read status: the job under way ends here
        bool ok = p.in_job ? close_sink(p) : true;
        r.set_ah(ok ? PRINTER_NOT_BUSY | PRINTER_SELECTED : PRINTER_IO_ERROR | PRINTER_SELECTED);
        return;
    }
    default:
        r.set_ah(PRINTER_NOT_BUSY | PRINTER_SELECTED);
        return;
    }
}

void printer_ports_discard() {
    for (Port& p : ports) {
        if (p.sink != nullptr) {
            if (p.is_pipe) {
                ::pclose(p.sink);
            } else {
                std::fclose(p.sink);
            }
        }
        p = Port{};
    }
}
