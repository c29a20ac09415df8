// The serial line to the calculator and the reading of C-Kermit's transfer display, for
// the send and the receive alike.
#include "services/kermit_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The device numbers of the Unix 98 pseudo-terminals' slave ends (/dev/pts/N).
constexpr unsigned UNIX98_PTY_SLAVE_FIRST = 136;
// Eight numbers from 136 on make the range 136 to 143 that pseudo_terminal accepts.
constexpr unsigned UNIX98_PTY_SLAVE_KINDS = 8;

// The refusal text in set_serial_line repeats these by hand, so the two must change together.
constexpr long ACCEPTED_SPEEDS[] = {1200, 2400, 4800, 9600, 19200};

bool parse_speed(const char* text, long& speed) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    // The number must reach the end of the text: "9600x" is refused, and so is "", which has no
    // digits. speed is written on success alone, so a default set beforehand survives a refusal.
    if (end == text || *end != '\0' || errno == ERANGE) return false;
    for (long accepted : ACCEPTED_SPEEDS) {
        if (value == accepted) {
            speed = value;
            return true;
        }
    }
    return false;
}

// A line of Kermit's display showing "bytes  percent%  ..."; false for any other line.
bool progress_line(const char* text, long& bytes) {
    // "  2048  37%  ..." gives 2048. Both the blank after the first number and the percent sign
    // after the second are required, so a message that merely begins with a number is not taken
    // for progress.
    const char* p = text;
    while (*p == ' ') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    p = end;
    if (*p != ' ') return false;
    while (*p == ' ') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p != '%') return false;
    bytes = value;
    return true;
}

// The display's own furniture, which says nothing about why a transfer failed.
bool furniture_line(const char* text) {
    static const char* const prefixes[] = {"X to cancel", "Z to cancel", "E to send", "Size:", "File ",
                                           "Bytes ", "Return to your local", "KERMIT READY"};
    const char* p = text;
    while (*p == ' ') ++p;
    for (const char* prefix : prefixes) {
        if (std::strncmp(p, prefix, std::strlen(prefix)) == 0) return true;
    }
    // A run of packet letters, such as "SF" or "ST%T%T", or short runs apart ("ZF A").
    bool spaced = std::strchr(p, ' ') != nullptr;
    int run = 0;
    // "ZF A" has runs of 2 and 1 and counts as packet letters. "NO CARRIER" fails at the third
    // letter of its second word and so can serve as a reason. Without blanks, a run may have any
    // length.
    for (const char* q = p; *q != '\0'; ++q) {
        if (*q == ' ') {
            run = 0;
            continue;
        }
        if (!std::isupper(static_cast<unsigned char>(*q)) && *q != '%') return false;
        if (++run > 2 && spaced) return false;
    }
    return true;
}

// "NAME => LOCAL": a file begins.
bool file_line(KermitDisplay& display, const char* text) {
    const char* arrow = std::strstr(text, " => ");
    if (arrow == nullptr) return false;
    // The list and display.files grow together, which makes files - 1 the index of the current
    // file in take_line.
    KermitFile& file = display.file.emplace_back();
    int sent_length = static_cast<int>(arrow - text);
    if (sent_length >= KERMIT_FILE_NAME_SIZE) sent_length = KERMIT_FILE_NAME_SIZE - 1;
    std::memcpy(file.sent_name, text, static_cast<size_t>(sent_length));
    file.sent_name[sent_length] = '\0';
    copy_text(file.local_name, KERMIT_FILE_NAME_SIZE, arrow + 4);
    ++display.files;
    // Starting from 0 lets the new file's first count register as a change even when it equals the
    // last file's, say 512 after 512.
    display.file_bytes = 0;
    ++display.changes;
    return true;
}

void take_line(KermitDisplay& display) {
    // There is room for this zero because kermit_display_take stops one short of the buffer's
    // size. The length is reset before any return, so the next line starts afresh.
    display.segment[display.segment_length] = '\0';
    display.segment_length = 0;
    char* text = display.segment;
    while (*text == ' ' || *text == '\a') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || static_cast<unsigned char>(text[length - 1]) < 0x20)) {
        text[--length] = '\0';
    }
    long bytes = 0;
    // A CR and LF pair produces an empty second line, which must not wipe last_line.
    if (length == 0) return;
    // The order of the tests matters: counts, then Kermit's "?" errors, then file names and
    // furniture. What is left replaces last_line, so the latest such line is the one reported.
    if (progress_line(text, bytes)) {
        if (bytes != display.file_bytes) ++display.changes;
        display.file_bytes = bytes;
        int current = display.files - 1;
        // Progress shown before any file name has no entry to go to: with files at 0, current is
        // -1.
        if (current >= 0) {
            display.file[current].bytes = bytes;
            if (std::strstr(text, "[OK]") != nullptr) display.file[current].complete = true;
        }
    } else if (text[0] == '?') {
        copy_text(display.error_line, SEND_REASON_SIZE, text + 1);
    } else if (!file_line(display, text) && !furniture_line(text)) {
        copy_text(display.last_line, SEND_REASON_SIZE, text);
    }
}

}  // namespace

// "ab1" gives "AB1"; "1ab" and "a-b" are refused. After a refusal name may be partly filled and
// without its final zero, so it must not be read.
bool calculator_name(const char* typed, char name[CALCULATOR_NAME_SIZE]) {
    size_t length = std::strlen(typed);
    if (length == 0 || length > CALCULATOR_NAME_SIZE - 1) return false;
    if (!std::isalpha(static_cast<unsigned char>(typed[0]))) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char ch = static_cast<unsigned char>(typed[i]);
        if (ch > 0x7F || !std::isalnum(ch)) return false;
        name[i] = static_cast<char>(std::toupper(ch));
    }
    name[length] = '\0';
    return true;
}

// Characters that Kermit's command parser takes literally: a device name made of other
// ones (a comma, a blank, a backslash, a brace, a question mark) is refused, so that no
// name can change what Kermit is told to do.
bool kermit_plain_path(const char* text) {
    // A dash is refused at the front alone; further on it is allowed, as in /dev/serial/by-id.
    if (text[0] == '\0' || text[0] == '-') return false;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch) && std::strchr("/._:+-", ch) == nullptr) return false;
    }
    return true;
}

bool set_serial_line(SerialLine& line, const char* device, const char* speed, char reason[SEND_REASON_SIZE]) {
    if (device == nullptr || device[0] == '\0') device = DEFAULT_SERIAL_LINE;
    // The length is tested before the copy because copy_text cuts silently, and a cut path could
    // name another device.
    if (std::strlen(device) >= SERIAL_DEVICE_SIZE || !kermit_plain_path(device)) {
        std::snprintf(reason, SEND_REASON_SIZE, "Not a line name Veldor can use: %.60s", device);
        return false;
    }
    copy_text(line.device, SERIAL_DEVICE_SIZE, device);
    // The default goes in first and parse_speed replaces it on success. When the speed is refused
    // the device has already been changed, so line is not to be used after false.
    line.speed = DEFAULT_SERIAL_SPEED;
    if (speed != nullptr && speed[0] != '\0' && !parse_speed(speed, line.speed)) {
        std::snprintf(reason, SEND_REASON_SIZE, "Speed %.20s refused: use 1200, 2400, 4800, 9600 or 19200", speed);
        return false;
    }
    return true;
}

bool serial_line_from_environment(SerialLine& line, char reason[SEND_REASON_SIZE]) {
    return set_serial_line(line, std::getenv("VELDOR_SERIAL"), std::getenv("VELDOR_BAUD"), reason);
}

bool serial_line_usable(const char* device, char reason[SEND_REASON_SIZE]) {
    struct stat info;
    // A stat that fails is not reported here; the open below then supplies the reason through
    // errno.
    if (::stat(device, &info) == 0 && !S_ISCHR(info.st_mode)) {
        std::snprintf(reason, SEND_REASON_SIZE, "%.80s is %s, not a serial line", device,
                      S_ISDIR(info.st_mode) ? "a folder" : S_ISREG(info.st_mode) ? "a plain file" : "no device");
        return false;
    }
    // Opened without waiting for a carrier and without becoming our controlling terminal.
    int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(reason, SEND_REASON_SIZE, "Cannot open %.80s: %s", device, std::strerror(errno));
        return false;
    }
    // A character device need not be a terminal: /dev/null gets past the stat test and the open,
    // and is refused here.
    bool serial = ::isatty(fd) == 1;
    ::close(fd);
    if (!serial) {
        std::snprintf(reason, SEND_REASON_SIZE, "%.80s is not a serial line", device);
        return false;
    }
    return true;
}

void kermit_line_commands(char* out, int size, const SerialLine& line, int timeout_s, int retry_limit) {
    // The text ends in a comma and a blank so that further commands can follow. A refused speed
    // ends Kermit with the status that kermit_failure_reason reports as a line that cannot be
    // opened.
    std::snprintf(out, static_cast<size_t>(size),
                  "set speed %ld, if fail exit %d, "
                  "set flow none, set parity none, set transfer mode manual, set file type binary, "
                  "set transfer display crt, set send timeout %d fixed, set retry-limit %d, ",
                  line.speed, KERMIT_LINE_NOT_OPENED, timeout_s, retry_limit);
}

void kermit_display_take(KermitDisplay& display, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        char ch = bytes[i];
        // A carriage return ends a line too, so progress redrawn in place is read each time. An
        // unfinished line waits in display.segment for the next call, as output may be split
        // anywhere.
        if (ch == '\r' || ch == '\n') {
            take_line(display);
        } else if (display.segment_length < static_cast<int>(sizeof display.segment) - 1 &&
                   static_cast<unsigned char>(ch) >= 0x20) {
            display.segment[display.segment_length++] = ch;
        }
    }
}

void kermit_display_end(KermitDisplay& display) {
    // A last message may lack its line end. Called before the output is over, this would split a
    // line in two.
    if (display.segment_length > 0) take_line(display);
}

void kermit_failure_reason(const KermitDisplay& display, int status, const char* device,
                           char reason[SEND_REASON_SIZE]) {
    // Kermit's own words rank above its exit status, which serves when the display gave no usable
    // line.
    if (display.error_line[0] != '\0') {
        copy_text(reason, SEND_REASON_SIZE, display.error_line);
    } else if (display.last_line[0] != '\0') {
        copy_text(reason, SEND_REASON_SIZE, display.last_line);
    } else if (status == KERMIT_LINE_NOT_OPENED) {
        std::snprintf(reason, SEND_REASON_SIZE, "Cannot open %.80s", device);
    } else {
        std::snprintf(reason, SEND_REASON_SIZE, "kermit ended with status %d", status);
    }
}

void kermit_send_failure_reason(const KermitDisplay& display, int status, const char* device,
                                char reason[SEND_REASON_SIZE]) {
    kermit_failure_reason(display, status, device, reason);
    // Compares the 16 characters of "Too many retries", so a longer message that begins this way
    // is replaced as well.
    if (std::strncmp(reason, "Too many retries", 16) == 0) copy_text(reason, SEND_REASON_SIZE, NO_ANSWER_REASON);
}

void kermit_remove_lock(const char* device, int kermit_pid) {
    char resolved[PATH_MAX];
    // The pid must be positive: a missing or empty lock file reads as 0 below and would match a
    // pid of 0. realpath follows links, so the lock is looked up by the device's real name.
    if (kermit_pid <= 0 || ::realpath(device, resolved) == nullptr) return;
    const char* base = std::strrchr(resolved, '/');
    base = base != nullptr ? base + 1 : resolved;
    char lock[PATH_MAX + 16];
    std::snprintf(lock, sizeof lock, "/var/lock/LCK..%.200s", base);
    char text[32] = "";
    if (FILE* file = std::fopen(lock, "r")) {
        size_t got = std::fread(text, 1, sizeof text - 1, file);
        text[got] = '\0';
        std::fclose(file);
    }
    // A lock holding another pid belongs to another program and stays.
    if (std::strtol(text, nullptr, 10) == kermit_pid) ::unlink(lock);
}

bool kermit_transfer_checks(const char* name, const char* device, char reason[SEND_REASON_SIZE]) {
    char check[CALCULATOR_NAME_SIZE];
    // The name must already be in the form calculator_name makes: "ab1" becomes "AB1", differs and
    // is refused. A null name skips this test.
    if ((name != nullptr && (!calculator_name(name, check) || std::strcmp(check, name) != 0)) ||
        !kermit_plain_path(device)) {
        copy_text(reason, SEND_REASON_SIZE, "Bad name or line");
        return false;
    }
    return serial_line_usable(device, reason);
}

namespace {
double timeout_scale() {
    const char* text = std::getenv("VELDOR_TIMEOUT_SCALE");
    if (text == nullptr || text[0] == '\0') return 1.0;
    char* end = nullptr;
    double scale = std::strtod(text, &end);
    // The variable can shorten waits but not lengthen them: "0.5x", "2" and "nan" all give 1.
    return *end == '\0' && scale > 0.0 && scale <= 1.0 ? scale : 1.0;
}
}  // namespace

// Adding 0.5 rounds to the nearest: 250 ms at a scale of 0.25 is 62.5 and gives 63.
int transfer_timeout_ms(int ms) { return static_cast<int>(ms * timeout_scale() + 0.5); }

// The floor of 1 keeps a small scale from giving no time at all: 5 s at 0.05 would otherwise round
// to 0.
int transfer_timeout_s(int s) { return std::max(1, static_cast<int>(s * timeout_scale() + 0.5)); }

namespace {
// A Unix 98 pseudo-terminal's slave end (/dev/pts/N), by its device number.
bool pseudo_terminal(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    unsigned kind = major(info.st_rdev);
    return kind >= UNIX98_PTY_SLAVE_FIRST && kind < UNIX98_PTY_SLAVE_FIRST + UNIX98_PTY_SLAVE_KINDS;
}
}  // namespace

// The caller owns the descriptor of a pseudo-terminal and may pass it to kermit_start as held_fd.
// A real line is closed again and gives -1, as does one that cannot be opened.
int kermit_hold_line(const char* device) {
    int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && !pseudo_terminal(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool kermit_start(ChildProcess& kermit, const char* device, const char* commands, char reason[SEND_REASON_SIZE],
                  int held_fd) {
    // Opened without waiting for a carrier and without becoming our controlling terminal.
    int line_fd = held_fd >= 0 ? held_fd : ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line_fd < 0) {
        std::snprintf(reason, SEND_REASON_SIZE, "Cannot open %.80s: %s", device, std::strerror(errno));
        return false;
    }
    char line_name[SERIAL_DEVICE_SIZE];
    // A pseudo-terminal is handed over open, with its descriptor number as the line name. For a
    // real line the opening was a test, and Kermit opens it again by path. A held_fd that is no
    // pseudo-terminal would be closed here, so it must come from kermit_hold_line.
    if (pseudo_terminal(line_fd)) {
        ::fcntl(line_fd, F_SETFL, ::fcntl(line_fd, F_GETFL) & ~O_NONBLOCK);  // Kermit reads it as it opens its own
        std::snprintf(line_name, sizeof line_name, "%d", CHILD_HANDED_FD);
    } else {
        ::close(line_fd);
        line_fd = -1;
        copy_text(line_name, SERIAL_DEVICE_SIZE, device);
    }
    // The line is set before the caller's commands, since a speed applies to the line already
    // chosen. The string must outlive child_start, as argv points into it.
    std::string all = std::string("set exit warning off, set modem type none, set carrier-watch off, set line ") +
                      line_name + ", if fail exit " + std::to_string(KERMIT_LINE_NOT_OPENED) + ", " + commands;
    const char* argv[] = {"kermit", "-Y", "-H", "-C", all.c_str(), nullptr};
    ChildStart started = child_start(kermit, argv, ChildLink::Terminal, line_fd);
    if (line_fd >= 0 && line_fd != held_fd) ::close(line_fd);  // Kermit has its own
    if (started == ChildStart::Started) return true;
    copy_text(reason, SEND_REASON_SIZE,
              started == ChildStart::NotFound ? "kermit not found: install the ckermit package"
                                              : "kermit could not be started");
    return false;
}

void kermit_read(ChildProcess& kermit, KermitDisplay& display, int wait_ms) {
    char output[512];
    int got = child_read(kermit, output, sizeof output, wait_ms);
    // The first read is given wait_ms and the later ones 0, so output already waiting is drained
    // without adding to the wait.
    while (got > 0) {
        kermit_display_take(display, output, got);
        got = child_read(kermit, output, sizeof output, 0);
    }
}

void kermit_end(ChildProcess& kermit, const char* device) {
    // Copied before child_end, which may alter the record; the pid is needed to recognise Kermit's
    // own lock.
    pid_t pid = kermit.pid;
    child_end(kermit);
    // 128 + 9 is 137, a death by SIGKILL, which gives Kermit no chance to remove its lock itself.
    if (kermit.exit_status == 128 + SIGKILL) kermit_remove_lock(device, pid);
}

// Cuts to size - 1 characters and a final zero: with size 4, "9600" becomes "960". The two buffers
// must not overlap.
void copy_text(char* out, int size, const char* text) { std::snprintf(out, static_cast<size_t>(size), "%s", text); }
