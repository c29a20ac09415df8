// The live view's transfers: each one C-Kermit run that sends the file as a binary file under
// the variable's name, then asks the server to run the command that shows it.
#include "services/live_view.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/wake.h"

namespace {

// Drives repeated transfers of the screen's image from whatever loop calls live_view_pass, with
// all state in the LiveView handed in. live_view_start marks the image as changed,
// live_view_changed records later changes, and a pass turns a due change into a temporary file and
// a Kermit child. A later pass finds that child ended, removes the file and looks for the next
// change. A failed pass goes through fail, which stops the view but leaves its reason for the
// caller.
constexpr const char* DATA_FILE = "live";
constexpr int WAKE_KEY = 0x4C56;  // "LV"
// A line where nothing answers fails within about twenty seconds, as a send does.
constexpr int PACKET_TIMEOUT_S = 4;
constexpr int RETRY_LIMIT = 4;

// The file goes first, since rmdir takes only an empty folder. Emptying both paths makes a second
// call do nothing.
void remove_files(LiveView& view) {
    if (view.data_path[0] != '\0') ::unlink(view.data_path);
    if (view.folder[0] != '\0') ::rmdir(view.folder);
    view.data_path[0] = view.folder[0] = '\0';
}

bool write_file(LiveView& view, const std::string& bytes) {
    const char* base = std::getenv("TMPDIR");
    // The path ends up unquoted in Kermit's commands, so a TMPDIR that is relative or that
    // kermit_plain_path turns down gives way to /tmp.
    if (base == nullptr || !kermit_plain_path(base) || base[0] != '/') base = "/tmp";
    std::snprintf(view.folder, sizeof view.folder, "%s/veldor-live-XXXXXX", base);
    if (::mkdtemp(view.folder) == nullptr) {
        view.folder[0] = '\0';
        return false;
    }
    std::snprintf(view.data_path, sizeof view.data_path, "%s/%s", view.folder, DATA_FILE);
    FILE* file = std::fopen(view.data_path, "wbx");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // bytes that could not be flushed.
    return std::fclose(file) == 0 && ok;
}

// The command's braces written as Kermit's character codes: its command parser takes a
// brace for a group of its own.
std::string host_command_for_kermit() {
    std::string out;
    for (const char* p = LIVE_VIEW_HOST_COMMAND; *p != '\0'; ++p) {
        // "STO { } PVIEW" goes out as "STO \{123} \{125} PVIEW", the numbers being the braces'
        // ASCII codes.
        if (*p == '{') out += "\\{123}";
        else if (*p == '}') out += "\\{125}";
        else out += *p;
    }
    return out;
}

bool start_transfer(LiveView& view, const std::string& bytes) {
    if (!write_file(view, bytes)) {
        std::snprintf(view.reason, SEND_REASON_SIZE, "Cannot write the file to send: %s", std::strerror(errno));
        remove_files(view);
        return false;
    }
    char commands[1024];
    kermit_line_commands(commands, sizeof commands, view.line, transfer_timeout_s(PACKET_TIMEOUT_S), RETRY_LIMIT);
    size_t used = std::strlen(commands);
    // Appended to the line's settings. Kermit exits with 0 only when both the send and the remote
    // command succeed, and end_transfer goes by that status.
    std::snprintf(commands + used, sizeof commands - used,
                  "send /as-name:%s %s, if fail exit 1, remote host %s, if fail exit 1, "
                  "exit 0",
                  LIVE_VIEW_NAME, view.data_path, host_command_for_kermit().c_str());
    view.display = KermitDisplay{};
    if (!kermit_start(view.kermit, view.line.device, commands, view.reason, view.held_fd)) {
        remove_files(view);
        return false;
    }
    view.sending = true;
    ++view.transfers;
    return true;
}

// A transfer that has ended: true when the server took the file and the command.
bool end_transfer(LiveView& view) {
    // Output still waiting is taken before the child is ended, because the failure reason is built
    // from the display.
    kermit_read(view.kermit, view.display, 0);
    kermit_display_end(view.display);
    int status = view.kermit.exit_status;
    kermit_end(view.kermit, view.line.device);
    remove_files(view);
    view.sending = false;
    if (status == 0) return true;
    kermit_send_failure_reason(view.display, status, view.line.device, view.reason);
    return false;
}

bool fail(LiveView& view) {
    live_view_stop(view);
    return false;
}

}  // namespace

unsigned live_view_due_ms(unsigned first_ms, unsigned last_ms) {
    // With first_ms 5000 and last_ms 5900, quiet is 6100 and longest 6000, so 6000 is due; with
    // last_ms 5100 it is 5300. The signed difference keeps the choice right when host time wraps.
    unsigned quiet = last_ms + LIVE_VIEW_QUIET_MS, longest = first_ms + LIVE_VIEW_LONGEST_MS;
    return static_cast<int>(quiet - longest) < 0 ? quiet : longest;
}

bool live_view_start(LiveView& view, const SerialLine& line, unsigned now_ms) {
    // An earlier run's child, files and held descriptor are released before their fields are set
    // anew.
    live_view_stop(view);
    view.reason[0] = '\0';
    view.transfers = 0;
    if (!kermit_transfer_checks(LIVE_VIEW_NAME, line.device, view.reason)) return false;
    view.line = line;
    view.held_fd = kermit_hold_line(line.device);
    view.on = true;
    view.changed = true;
    view.first_ms = view.last_ms = now_ms - LIVE_VIEW_QUIET_MS;  // the image as it is, at once
    return true;
}

void live_view_changed(LiveView& view, unsigned now_ms) {
    if (!view.on) return;
    // Only the first unsent change sets first_ms; moving it each time would let steady drawing put
    // off the send without end.
    if (!view.changed) view.first_ms = now_ms;
    view.changed = true;
    view.last_ms = now_ms;
}

bool live_view_pass(LiveView& view, unsigned now_ms, const std::function<std::string()>& screen_bytes) {
    if (!view.on) return true;
    if (view.sending) {
        kermit_read(view.kermit, view.display, 0);
        if (child_running(view.kermit)) return true;
        if (!end_transfer(view)) return fail(view);
    }
    if (!view.changed) {
        wake_standing_clear(WAKE_KEY);
        return true;
    }
    unsigned due = live_view_due_ms(view.first_ms, view.last_ms);
    if (static_cast<int>(now_ms - due) < 0) {
        wake_standing_due_at(WAKE_KEY, due);
        return true;
    }
    wake_standing_clear(WAKE_KEY);
    // Cleared before the bytes are taken, so that a change made during the transfer counts as a
    // new one.
    view.changed = false;
    std::string bytes = screen_bytes();
    if (bytes.empty()) {
        std::snprintf(view.reason, SEND_REASON_SIZE, "Not enough memory for the file");
        return fail(view);
    }
    return start_transfer(view, bytes) || fail(view);
}

void live_view_stop(LiveView& view) {
    if (view.sending) {
        kermit_end(view.kermit, view.line.device);
        remove_files(view);
        view.sending = false;
    }
    if (view.held_fd >= 0) ::close(view.held_fd);
    view.held_fd = -1;
    wake_standing_clear(WAKE_KEY);
    view.on = false;
    view.changed = false;
}
