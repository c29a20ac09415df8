// The preferences file: read whole, written whole through a temporary file.
#include "settings/preferences.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// Tries XDG_CONFIG_HOME, then HOME, then the password database's home folder. Only absolute paths
// count, so that the file's place does not depend on the current directory; "" when none is found.
std::string config_home() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.config";
}

Lines read_lines(const std::string& path) {
    Lines lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, value;
        // A blank line yields no name and is dropped, so it is gone from the file after the next
        // set_preference.
        if (words >> name) {
            // The value is the rest of the line with its inner spaces: "font  Large Sans" gives
            // "font" and "Large Sans". A name alone gives an empty value.
            std::getline(words >> std::ws, value);
            lines.emplace_back(name, value);
        }
    }
    return lines;
}

}  // namespace

std::string preferences_path() {
    std::string home = config_home();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home.empty() ? "" : home + "/veldor/preferences";
}

std::string preference(const std::string& name) {
    std::string path = preferences_path();
    if (path.empty()) return "";
    for (const auto& [key, value] : read_lines(path))
        if (key == name) return value;
    return "";
}

bool set_preference(const std::string& name, const std::string& value) {
    std::string path = preferences_path();
    if (path.empty()) return false;
    std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);  // $XDG_CONFIG_HOME itself, when missing
    ::mkdir(folder.c_str(), 0700);
    Lines lines = read_lines(path);
    bool found = false;
    for (auto& [key, old] : lines) {
        // Each line of that name gets the value, so duplicates cannot disagree; preference returns
        // the first.
        if (key == name) {
            old = value;
            found = true;
        }
    }
    if (!found) lines.emplace_back(name, value);
    // Being in the same folder puts it on the same file system, which rename needs to replace the
    // old file in one step.
    std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) return false;
    for (const auto& [key, v] : lines) std::fprintf(file, "%s %s\n", key.c_str(), v.c_str());
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    // fclose stands first so that it runs even when an earlier write failed.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
