// Naming the compose table's cache folder for libX11.
#include "host/compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "services/private_folder.h"

// Picks a cache folder, makes it and checks it before setting XCOMPOSECACHE, so a failure leaves
// the environment unchanged. A base path that is not absolute is passed over: a relative
// XDG_CACHE_HOME falls back to HOME.
bool name_compose_cache() {
    if (std::getenv("XCOMPOSECACHE") != nullptr || ::geteuid() == 0) return false;
    std::string base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache != nullptr && cache[0] == '/') {
        base = cache;
    } else if (home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return false;
    }
    const std::string folder = base + "/veldor/compose";
    if (!make_private_folders(folder) || !private_folder_unfit(folder).empty()) return false;
    ::setenv("XCOMPOSECACHE", folder.c_str(), 1);
    return true;
}
