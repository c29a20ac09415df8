// The desktop's own clipboard tools, run as child processes, for what SDL's clipboard does
// not carry: the types the clipboard holds, pictures, and text of any size (a large X11
// selection comes in parts). xclip serves X11, wl-paste Wayland.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "services/clipboard.h"

// The types the clipboard holds now ("image/png", "UTF8_STRING", ...): false when no tool
// could be run (none installed, no display) or it found nothing.
bool clipboard_tool_types(std::vector<std::string>& types);

// The clipboard's content of one type when it is at most max_bytes: Text (the bytes, which
// need not be text), TooLarge, Empty (none of that type, or the tool failed or took over
// three seconds), or Unavailable (no tool could be run).
ClipboardRead clipboard_tool_read(const char* type, size_t max_bytes, std::string& bytes);
