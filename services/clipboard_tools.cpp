// xclip and wl-paste through the child-process service, their output read to its end
// within a bound of bytes and of time.
#include "services/clipboard_tools.h"

#include <chrono>
#include <cstdlib>

#include "services/child_process.h"

namespace {

// The longest one read sleeps, so a silent tool has its deadline checked about every 50 ms.
constexpr int WAIT_MS = 50;
constexpr auto MOST_TIME = std::chrono::seconds(3);

// Runs the tool to its end: its output, or why there is none.
ClipboardRead run_tool(const char* const* argv, size_t max_bytes, std::string& out) {
    out.clear();
    ChildProcess child;
    if (child_start(child, argv, ChildLink::Pipes) != ChildStart::Started) return ClipboardRead::Unavailable;
    // The tool gets nothing on its standard input; closing it means a read there ends at once
    // instead of waiting.
    child_close_input(child);
    const auto deadline = std::chrono::steady_clock::now() + MOST_TIME;
    // Static keeps 64 KiB off the stack, but all calls share it, so two must not run at the same
    // time.
    static char buffer[1 << 16];
    ClipboardRead found = ClipboardRead::Text;
    for (;;) {
        int count = child_read(child, buffer, sizeof buffer, WAIT_MS);
        if (count > 0) {
            // Checked before the append, so out never outgrows max_bytes; a total of exactly
            // max_bytes still passes.
            if (out.size() + static_cast<size_t>(count) > max_bytes) {
                found = ClipboardRead::TooLarge;
                break;
            }
            out.append(buffer, static_cast<size_t>(count));
            continue;
        }
        // Both conditions are needed: the pipe can close before the exit status is known, and an
        // ended tool can leave output unread.
        if (child.output_closed && !child_running(child)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            found = ClipboardRead::Empty;
            break;
        }
    }
    // The tool's messages come on the same pipe: what a failed run said is no content.
    if (found == ClipboardRead::Text && (child.running || child.exit_status != 0 || out.empty())) found = ClipboardRead::Empty;
    // Must run on every path after a successful start: it stops a tool still running after
    // TooLarge or the deadline, closes the descriptors, and removes this local record's address
    // from the service's table.
    child_end(child);
    if (found != ClipboardRead::Text) out.clear();
    return found;
}

bool on_wayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && wayland[0] != '\0';
}

// Only Unavailable from the Wayland tool leads on to xclip, which also needs DISPLAY set; Empty or
// TooLarge is already the answer.
ClipboardRead run_first(const char* const* wayland, const char* const* x11, size_t max_bytes, std::string& out) {
    if (on_wayland()) {
        ClipboardRead found = run_tool(wayland, max_bytes, out);
        if (found != ClipboardRead::Unavailable) return found;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return ClipboardRead::Unavailable;
    return run_tool(x11, max_bytes, out);
}

}  // namespace

bool clipboard_tool_types(std::vector<std::string>& types) {
    types.clear();
    static const char* const WAYLAND[] = {"wl-paste", "--list-types", nullptr};
    static const char* const X11[] = {"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o", nullptr};
    std::string listed;
    if (run_first(WAYLAND, X11, 1 << 16, listed) != ClipboardRead::Text) return false;
    size_t start = 0;
    while (start < listed.size()) {
        size_t end = listed.find('\n', start);
        if (end == std::string::npos) end = listed.size();
        std::string type = listed.substr(start, end - start);
        if (!type.empty() && type.back() == '\r') type.pop_back();
        if (!type.empty()) types.push_back(type);
        // For a last line without a newline, end is the size, so start passes it and the loop
        // stops.
        start = end + 1;
    }
    return !types.empty();
}

ClipboardRead clipboard_tool_read(const char* type, size_t max_bytes, std::string& bytes) {
    // The type is passed as one argument without a shell, so it needs no quoting; a null type
    // would cut the list short.
    const char* const wayland[] = {"wl-paste", "--no-newline", "--type", type, nullptr};
    const char* const x11[] = {"xclip", "-selection", "clipboard", "-t", type, "-o", nullptr};
    return run_first(wayland, x11, max_bytes, bytes);
}
