// F1: the help on the text screen, every key and mouse action, the settings and where files go.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/key_map.h"

// The help's lines for the keys of the table, to be shown a screen at a time.
std::vector<std::string> help_lines(KeyTable keys);

// The lines of each page: 23 at most, a page never beginning with the rest of the line
// above it nor ending with a heading.
std::vector<std::vector<std::string>> help_pages(KeyTable keys);

// Shows the help a page at a time: a key shows the next page, Esc or a key on the last page
// ends it. Returns 0.
int16_t show_help(KeyTable keys);
