// Files dropped on the host's window: the hosts notify a drop, the program takes it when
// it is ready for it.
#pragma once
#include <string>
#include <vector>

// The host's window had files dropped on it, all at once, in the order given; a drop not
// yet taken gives way to the newer one.
void file_drop_host_dropped(const std::vector<std::string>& paths);

// True while a drop waits to be taken.
bool file_drop_pending();

// Takes the waiting drop: its first path, and how many paths came with it besides; false
// when there is none.
bool file_drop_take(std::string& first, int& others);

// Forgets a waiting drop (the machine's reset).
void file_drop_reset();
