// The system clipboard's text: the desktop's CLIPBOARD selection under the SDL host, a
// string of the test script under the scripted one.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What a read of the clipboard found.
enum class ClipboardRead {
    Text,         // text of at most the bytes asked for
    Empty,        // no text on the clipboard (nothing, or something that is not text)
    TooLarge,     // more text than the bytes asked for; none of it is kept
    Unavailable,  // the host has no clipboard
};

// Puts text on the clipboard; false when the host could not.
bool clipboard_write(const std::string& text);

// Puts text and, beside it, a PNG picture of the same (image/png) on the clipboard, for
// programs that take pictures; where the host can offer text alone, the text. False when
// the host could not.
bool clipboard_write_with_picture(const std::string& text, const std::string& png);

// Reads the clipboard's text into text when it holds at most max_bytes bytes; otherwise
// text is left empty and the answer says why.
ClipboardRead clipboard_read(std::string& text, size_t max_bytes);

// The types the clipboard holds ("image/png", "UTF8_STRING", ...), as its owner offers
// them; empty when none can be told.
std::vector<std::string> clipboard_types();

// The clipboard's content of one type (a picture's bytes, or text) when it holds at most
// max_bytes bytes of it; otherwise bytes is left empty and the answer says why.
ClipboardRead clipboard_read_type(const char* type, std::string& bytes, size_t max_bytes);

// What the hosts share: takes a host's clipboard text (nullptr for none) into text under
// the same bound, looking no further than max_bytes + 1 bytes into it.
ClipboardRead clipboard_take(const char* host_text, size_t max_bytes, std::string& text);
