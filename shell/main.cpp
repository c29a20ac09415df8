// The program's entry point: the command-line modes run here, on a host with no window, so
// that they load no SDL, open no display and start no helper; for the window the editor, a
// program of its own, is started in this process's place with the same arguments.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "services/process.h"

namespace {
// Ahead of every static initialiser, as in the editor: a closed descriptor 0, 1 or 2 gets
// /dev/null, which the editor then inherits.
__attribute__((constructor(101))) void start_process() { process_start(); }

// The folder this program was started from, with a trailing slash; "" when unknown.
std::string own_folder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    return slash == nullptr ? "" : std::string(path, slash + 1);
}

// Starts the editor in this process's place: where the installation keeps it (beside the
// program's folder, VELDOR_EDITOR_DIR), else beside the program (a build folder). Returns
// only when neither can be started.
int start_editor(char** argv) {
    const std::string folder = own_folder();
    const std::string places[] = {folder + VELDOR_EDITOR_DIR "/veldor-editor", folder + "veldor-editor"};
    int error = ENOENT;
    for (const std::string& place : places) {
        if (folder.empty() || ::access(place.c_str(), X_OK) != 0) continue;
        ::execv(place.c_str(), argv);
        error = errno;
    }
    std::fprintf(stderr, "veldor: cannot start the editor (%s%s/veldor-editor): %s\n", folder.c_str(),
                 VELDOR_EDITOR_DIR, std::strerror(error));
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    const char* image_name = nullptr;
    if (int code = run_command_line(argc, argv, &image_name); code != START_EDITOR) return code;
    return start_editor(argv);
}
