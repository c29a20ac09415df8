// The SDL2 host's clipboard: SDL's clipboard calls (the CLIPBOARD selection on X11 and
// Wayland), used only when the editor's clipboard keys ask.
#include <SDL.h>

#include "services/clipboard.h"
#include "services/clipboard_tools.h"
#include "host/x11_selection.h"
#include "host/sdl_host.h"

bool clipboard_write(const std::string& text) {
    if (!sdl().video_started) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool clipboard_write_with_picture(const std::string& text, const std::string& png) {
    if (!sdl().video_started) return false;
    return x11_selection_offer(text, png) || SDL_SetClipboardText(text.c_str()) == 0;
}

ClipboardRead clipboard_read(std::string& text, size_t max_bytes) {
    text.clear();
    if (!sdl().video_started) return ClipboardRead::Unavailable;
    if (const std::string* own = x11_selection_own_text()) return clipboard_take(own->c_str(), max_bytes, text);
    // SDL takes a large X11 selection, which comes in parts, only in part: the desktop's
    // tool is asked first, and SDL only where there is none or it finds no such text.
    ClipboardRead found = clipboard_tool_read("UTF8_STRING", max_bytes, text);
    if (found == ClipboardRead::Text || found == ClipboardRead::TooLarge) return found;
    // SDL asks the selection's owner and waits for it at most a second.
    char* host_text = SDL_GetClipboardText();
    found = host_text != nullptr ? clipboard_take(host_text, max_bytes, text) : ClipboardRead::Empty;
    SDL_free(host_text);
    return found;
}

std::vector<std::string> clipboard_types() {
    std::vector<std::string> types;
    if (!sdl().video_started) return types;
    if (x11_selection_own_text() != nullptr) {
        if (x11_selection_own_png() != nullptr) types.push_back("image/png");
        types.push_back("UTF8_STRING");
        return types;
    }
    clipboard_tool_types(types);
    return types;
}

ClipboardRead clipboard_read_type(const char* type, std::string& bytes, size_t max_bytes) {
    bytes.clear();
    if (!sdl().video_started) return ClipboardRead::Unavailable;
    if (x11_selection_own_text() != nullptr) {
        const std::string* own = std::string(type) == "image/png" ? x11_selection_own_png() : x11_selection_own_text();
        if (own == nullptr) return ClipboardRead::Empty;
        if (own->size() > max_bytes) return ClipboardRead::TooLarge;
        bytes = *own;
        return ClipboardRead::Text;
    }
    return clipboard_tool_read(type, max_bytes, bytes);
}
