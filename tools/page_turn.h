// Another page while a block floats: the keys that turn the pages and the routine the
// editor hands the tools to turn them, so that a floating block is carried to the page
// shown and drops there.
#pragma once
#include <cstdint>
#include <functional>

class Page;

// The page an extended key's scan code asks for, counted from the one shown: 1 the next
// (Ctrl+Page Down, Ctrl+Tab), -1 the one before (Ctrl+Page Up, Ctrl+Shift+Tab), 0 for
// any other key.
int page_step_of_scan(uint8_t scan);

// Shows the page `step` pages on from the one shown, going round, and returns it, with a
// change of its image begun as for a command; nullptr when there is no other page.
using PageTurner = std::function<Page*(int step)>;

// The editor's turner (an empty one: there is no other page to turn to).
void tools_set_page_turner(PageTurner turner);

// Turns the editor's pages by its turner: the page now shown, or nullptr when none turned.
Page* tools_turn_page(int step);
