// The transfer: the file goes into a private folder, and C-Kermit sends it from there as
// a binary file. Its transfer display gives the progress and its messages the reason of
// a failure.
#include "platform/kermit_send.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"

namespace {

constexpr long ACCEPTED_SPEEDS[] = {1200, 2400, 4800, 9600, 19200};
constexpr const char* DATA_FILE = "grob";
// Five tries of four seconds each: a line where nothing answers fails well within 30 s.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 4;
constexpr int LINE_NOT_OPENED = 3;  // Kermit's exit code when it could not take the line

// Characters that Kermit's command parser takes literally: a device name made of other
// ones (a comma, a blank, a backslash, a brace, a question mark) is refused, so that no
// name can change what Kermit is told to do.
bool plain_path(const char* text) {
    if (text[0] == '\0' || text[0] == '-') return false;
    for (const char* p = text; *p != '\0'; ++p) {
        unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch) && std::strchr("/._:+-", ch) == nullptr) return false;
    }
    return true;
}

bool parse_speed(const char* text, long& speed) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE) return false;
    for (long accepted : ACCEPTED_SPEEDS) {
        if (value == accepted) {
            speed = value;
            return true;
        }
    }
    return false;
}

void copy_text(char* out, int size, const char* text) { std::snprintf(out, static_cast<size_t>(size), "%s", text); }

// A line of Kermit's display showing "bytes  percent%  ..."; false for any other line.
bool progress_line(const char* text, long& bytes) {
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
bool display_line(const char* text) {
    static const char* const prefixes[] = {"X to cancel", "Z to cancel", "E to send", "Size:", "File ",
                                           "Bytes ", "Return to your local", "KERMIT READY"};
    const char* p = text;
    while (*p == ' ') ++p;
    for (const char* prefix : prefixes) {
        if (std::strncmp(p, prefix, std::strlen(prefix)) == 0) return true;
    }
    if (std::strstr(p, " => ") != nullptr) return true;
    bool packet_types = true;  // a run of packet letters, such as "SF" or "ST%T%T"
    for (const char* q = p; *q != '\0'; ++q) {
        if (!std::isupper(static_cast<unsigned char>(*q)) && *q != '%') packet_types = false;
    }
    return packet_types;
}

void take_line(SendJob& job) {
    job.segment[job.segment_length] = '\0';
    char* text = job.segment;
    while (*text == ' ' || *text == '\a') ++text;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || static_cast<unsigned char>(text[length - 1]) < 0x20)) {
        text[--length] = '\0';
    }
    long bytes = 0;
    if (length == 0) {
    } else if (progress_line(text, bytes)) {
        job.bytes_sent = bytes < job.file_bytes ? bytes : job.file_bytes;
    } else if (text[0] == '?') {
        copy_text(job.error_line, SEND_REASON_SIZE, text + 1);
    } else if (!display_line(text)) {
        copy_text(job.last_line, SEND_REASON_SIZE, text);
    }
    job.segment_length = 0;
}

void take_output(SendJob& job, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            take_line(job);
        } else if (job.segment_length < static_cast<int>(sizeof job.segment) - 1 &&
                   static_cast<unsigned char>(ch) >= 0x20) {
            job.segment[job.segment_length++] = ch;
        }
    }
}

void remove_files(SendJob& job) {
    if (job.data_path[0] != '\0') ::unlink(job.data_path);
    if (job.folder[0] != '\0') ::rmdir(job.folder);
    job.data_path[0] = job.folder[0] = '\0';
}

// A private folder for the file: under TMPDIR when its name is plain, else under /tmp.
bool make_folder(SendJob& job) {
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || !plain_path(base) || base[0] != '/') base = "/tmp";
    std::snprintf(job.folder, sizeof job.folder, "%s/veldor-send-XXXXXX", base);
    if (::mkdtemp(job.folder) == nullptr) {
        job.folder[0] = '\0';
        return false;
    }
    std::snprintf(job.data_path, sizeof job.data_path, "%s/%s", job.folder, DATA_FILE);
    return true;
}

bool write_data(const char* path, const char* bytes, long count) {
    FILE* file = std::fopen(path, "wbx");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count);
    return std::fclose(file) == 0 && ok;
}

// Why the line cannot be used, when the file system already says so.
bool line_unusable(const char* device, char reason[SEND_REASON_SIZE]) {
    struct stat info;
    if (::stat(device, &info) != 0 || ::access(device, R_OK | W_OK) != 0) {
        std::snprintf(reason, SEND_REASON_SIZE, "Cannot open %.80s: %s", device, std::strerror(errno));
        return true;
    }
    return false;
}

// The settings Kermit is given for the line, and the send, as one command list.
void kermit_commands(char* out, int size, const SerialLine& line, const char* name, const char* path) {
    std::snprintf(out, static_cast<size_t>(size),
                  "set exit warning off, set modem type none, set carrier-watch off, "
                  "set line %s, if fail exit %d, set speed %ld, if fail exit %d, "
                  "set flow none, set parity none, set transfer mode manual, set file type binary, "
                  "set transfer display crt, set send timeout %d fixed, set retry-limit %d, "
                  "send /as-name:%s %s, if fail exit 1, exit 0",
                  line.device, LINE_NOT_OPENED, line.speed, LINE_NOT_OPENED, PACKET_TIMEOUT_S, RETRY_LIMIT, name,
                  path);
}

}  // namespace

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

bool set_serial_line(SerialLine& line, const char* device, const char* speed, char reason[SEND_REASON_SIZE]) {
    if (device == nullptr || device[0] == '\0') device = DEFAULT_SERIAL_LINE;
    if (std::strlen(device) >= SERIAL_DEVICE_SIZE || !plain_path(device)) {
        std::snprintf(reason, SEND_REASON_SIZE, "Not a line name Veldor can use: %.60s", device);
        return false;
    }
    copy_text(line.device, SERIAL_DEVICE_SIZE, device);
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

bool send_job_start(SendJob& job, const char* bytes, long count, const char* name, const SerialLine& line) {
    job = SendJob{};
    job.file_bytes = count;
    copy_text(job.line_device, SERIAL_DEVICE_SIZE, line.device);
    char check[CALCULATOR_NAME_SIZE];
    if (!calculator_name(name, check) || std::strcmp(check, name) != 0 || !plain_path(line.device)) {
        copy_text(job.reason, SEND_REASON_SIZE, "Bad name or line");
        return false;
    }
    if (line_unusable(line.device, job.reason)) return false;
    if (!make_folder(job) || !write_data(job.data_path, bytes, count)) {
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot write the file to send: %s", std::strerror(errno));
        remove_files(job);
        return false;
    }
    char commands[1024];
    kermit_commands(commands, sizeof commands, line, name, job.data_path);
    const char* argv[] = {"kermit", "-Y", "-H", "-C", commands, nullptr};
    ChildStart started = child_start(job.kermit, argv);
    if (started != ChildStart::Started) {
        copy_text(job.reason, SEND_REASON_SIZE,
                  started == ChildStart::NotFound ? "kermit not found: install the ckermit package"
                                                  : "kermit could not be started");
        remove_files(job);
        return false;
    }
    return true;
}

bool send_job_step(SendJob& job, int wait_ms) {
    char output[512];
    int got = child_read(job.kermit, output, sizeof output, wait_ms);
    while (got > 0) {
        take_output(job, output, got);
        got = child_read(job.kermit, output, sizeof output, 0);
    }
    return job.kermit.running && process_stop_signal() == 0;
}

int16_t send_job_finish(SendJob& job) {
    bool was_running = job.kermit.running;
    if (!was_running) {
        char output[512];  // what Kermit wrote last
        for (int got; (got = child_read(job.kermit, output, sizeof output, 0)) > 0;) take_output(job, output, got);
    }
    if (job.segment_length > 0) take_line(job);
    int status = job.kermit.exit_status;
    remove_files(job);
    child_end(job.kermit);
    if (was_running) {
        job.cancelled = true;
        copy_text(job.reason, SEND_REASON_SIZE, "Cancelled");
        return -1;
    }
    if (status == 0) return 0;
    if (job.error_line[0] != '\0') {
        copy_text(job.reason, SEND_REASON_SIZE, job.error_line);
    } else if (job.last_line[0] != '\0') {
        copy_text(job.reason, SEND_REASON_SIZE, job.last_line);
    } else if (status == LINE_NOT_OPENED) {
        std::snprintf(job.reason, SEND_REASON_SIZE, "Cannot open %.80s", job.line_device);
    } else {
        std::snprintf(job.reason, SEND_REASON_SIZE, "kermit ended with status %d", status);
    }
    return -1;
}
