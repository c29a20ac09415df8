// A file dropped on the window, opened as F3 opens a named one.
#pragma once
#include <cstdint>

class Page;

// Opens a file dropped on the window as F3 would, naming it on the text screen; when others
// more files came with it, one line says they were not opened and waits for a key.
int16_t load_dropped_image(Page& page, const char* path, int others);

