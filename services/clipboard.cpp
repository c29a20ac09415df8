// The clipboard's bound, shared by the hosts.
#include "services/clipboard.h"

#include <cstring>
#include <new>

// With max_bytes 4, "abcd" measures 4 and is kept, while "abcde" or anything longer measures 5 and
// is refused, leaving text empty.
ClipboardRead clipboard_take(const char* host_text, size_t max_bytes, std::string& text) {
    text.clear();
    if (host_text == nullptr || host_text[0] == '\0') return ClipboardRead::Empty;
    const size_t length = strnlen(host_text, max_bytes + 1);
    if (length > max_bytes) return ClipboardRead::TooLarge;
    text.assign(host_text, length);
    return ClipboardRead::Text;
}
