// The drop that waits for the program.
#include "pc/file_drop.h"

namespace {
// Keeps the latest drop in one shared path list until it is taken or reset; an empty list means
// none waits.
std::vector<std::string>& waiting() {
    static std::vector<std::string> paths;
    return paths;
}
}  // namespace

void file_drop_host_dropped(const std::vector<std::string>& paths) {
    // An empty drop leaves a waiting one in place.
    if (paths.empty()) return;
    waiting() = paths;
}

bool file_drop_pending() { return !waiting().empty(); }

bool file_drop_take(std::string& first, int& others) {
    std::vector<std::string>& paths = waiting();
    if (paths.empty()) return false;
    first = paths.front();
    // Counted before the list is cleared: three paths give 2.
    others = static_cast<int>(paths.size()) - 1;
    paths.clear();
    return true;
}

void file_drop_reset() { waiting().clear(); }
