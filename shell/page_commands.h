// The commands of the pages: turning to the next or previous one, a new clear page, an
// image opened into a new page, and closing a page. Each is a file of its own.
#pragma once
#include <cstdint>

#include "shell/key_map.h"

// Ctrl+Page Down, Ctrl+Tab / Ctrl+Page Up, Ctrl+Shift+Tab: shows the next / previous page,
// going round, its view where it was left.
void turn_page_command(CommandContext& context, KeyCode key);

// Ctrl+N: asks the image's size as Alt+I does (an empty answer: the default size) and adds a
// clear page of that size after the current one, shown.
void new_page_command(CommandContext& context, KeyCode key);

// Ctrl+O: F3's dialog, the image it opens going into a new page after the current one,
// shown; nothing changes when none opens.
void open_page_command(CommandContext& context, KeyCode key);

// Ctrl+W: closes the current page, after the question when its image has changed; the page
// after it is shown (the one before for the last), and closing the only page leaves a
// clear page of the default size.
void close_page_command(CommandContext& context, KeyCode key);

// The text screen's line when no more pages can be opened, then a key.
int16_t show_no_more_pages();
