// The scripted host's clipboard: a string, with counts of the program's writes and reads.
#include "host/script_clipboard.h"

#include "services/clipboard.h"

namespace {
struct ScriptClipboard {
    std::string text;
    bool available = true;
    int writes = 0;
    int reads = 0;
};
ScriptClipboard& board() {
    static ScriptClipboard state;
    return state;
}
}  // namespace

void script_set_clipboard(const std::string& text) {
    board() = ScriptClipboard{text, true, 0, 0};
}

void script_set_clipboard_unavailable() {
    board() = ScriptClipboard{std::string(), false, 0, 0};
}

const std::string& script_clipboard() { return board().text; }
int script_clipboard_writes() { return board().writes; }
int script_clipboard_reads() { return board().reads; }

bool clipboard_write(const std::string& text) {
    ScriptClipboard& b = board();
    if (!b.available) return false;
    ++b.writes;
    b.text = text;
    return true;
}

ClipboardRead clipboard_read(std::string& text, size_t max_bytes) {
    ScriptClipboard& b = board();
    text.clear();
    if (!b.available) return ClipboardRead::Unavailable;
    ++b.reads;
    return clipboard_take(b.text.c_str(), max_bytes, text);
}
