// The SDL2 host's clipboard: SDL's clipboard calls (the CLIPBOARD selection on X11 and
// Wayland), used only when the editor's clipboard keys ask.
#include <SDL.h>

#include "services/clipboard.h"
#include "host/sdl_host.h"

bool clipboard_write(const std::string& text) {
    if (!sdl().video_started) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

ClipboardRead clipboard_read(std::string& text, size_t max_bytes) {
    text.clear();
    if (!sdl().video_started) return ClipboardRead::Unavailable;
    // SDL asks the selection's owner and waits for it at most a second.
    char* host_text = SDL_GetClipboardText();
    if (host_text == nullptr) return ClipboardRead::Empty;
    const ClipboardRead found = clipboard_take(host_text, max_bytes, text);
    SDL_free(host_text);
    return found;
}
