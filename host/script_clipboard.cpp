// The scripted host's clipboard: a string, with counts of the program's writes and reads.
#include "host/script_clipboard.h"

#include <utility>
#include <vector>

#include "services/clipboard.h"

namespace {
// One board serves both sides: the script_ calls set it up and look at it, the clipboard_ calls
// work on it as the program's clipboard. Both setters replace the whole struct, so counts and
// typed entries start afresh with each; while the board is unavailable, no program call changes a
// count.
struct ScriptClipboard {
    std::string text;
    bool available = true;
    int writes = 0;
    int reads = 0;
    std::vector<std::pair<std::string, std::string>> typed;  // other types, and their bytes
};
ScriptClipboard& board() {
    static ScriptClipboard state;
    return state;
}
}  // namespace

void script_set_clipboard(const std::string& text) {
    board() = ScriptClipboard{text, true, 0, 0, {}};
}

void script_add_clipboard_type(const std::string& type, const std::string& bytes) {
    board().typed.emplace_back(type, bytes);
}

void script_set_clipboard_unavailable() {
    board() = ScriptClipboard{std::string(), false, 0, 0, {}};
}

const std::string& script_clipboard() { return board().text; }
int script_clipboard_writes() { return board().writes; }
int script_clipboard_reads() { return board().reads; }

bool clipboard_write(const std::string& text) {
    ScriptClipboard& b = board();
    if (!b.available) return false;
    ++b.writes;
    b.text = text;
    // A write takes over the whole clipboard, so types offered beside the old text go with it.
    b.typed.clear();
    return true;
}

bool clipboard_write_with_picture(const std::string& text, const std::string& png) {
    // The text goes first: clipboard_write empties the typed list, so a picture added before it
    // would be lost. The pair counts as one write.
    if (!clipboard_write(text)) return false;
    board().typed.emplace_back("image/png", png);
    return true;
}

std::vector<std::string> clipboard_types() {
    const ScriptClipboard& b = board();
    std::vector<std::string> types;
    if (!b.available) return types;
    for (const auto& [type, bytes] : b.typed) types.push_back(type);
    if (!b.text.empty()) types.push_back("UTF8_STRING");
    return types;
}

ClipboardRead clipboard_read_type(const char* type, std::string& bytes, size_t max_bytes) {
    ScriptClipboard& b = board();
    bytes.clear();
    if (!b.available) return ClipboardRead::Unavailable;
    for (const auto& [offered, data] : b.typed) {
        if (offered != type) continue;
        // A type that is not offered leaves the count alone, but one found too large still counts,
        // with bytes left empty.
        ++b.reads;
        if (data.size() > max_bytes) return ClipboardRead::TooLarge;
        bytes = data;
        return ClipboardRead::Text;
    }
    return ClipboardRead::Empty;
}

ClipboardRead clipboard_read(std::string& text, size_t max_bytes) {
    ScriptClipboard& b = board();
    text.clear();
    if (!b.available) return ClipboardRead::Unavailable;
    ++b.reads;
    return clipboard_take(b.text.c_str(), max_bytes, text);
}
