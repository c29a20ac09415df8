// The recovery file written at an abrupt end, through the same safe save as F2.
#include "shell/recovery.h"

#include <cstdio>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "formats/grob_format.h"
#include "pc/dos_files.h"
#include "services/journal.h"
#include "shell/journal_keeper.h"
#include "shell/undo.h"

namespace {

constexpr int MAX_RECOVERY_NUMBER = 9999;

// VELDOR-RECOVERED.GRO, then VELDOR-RECOVERED-1.GRO, -2, ..., in the folder of prefix.
std::vector<std::string> recovery_names(const std::string& prefix) {
    std::vector<std::string> names;
    names.reserve(MAX_RECOVERY_NUMBER + 1);
    names.push_back(prefix + "VELDOR-RECOVERED.GRO");
    for (int n = 1; n <= MAX_RECOVERY_NUMBER; ++n) {
        names.push_back(prefix + "VELDOR-RECOVERED-" + std::to_string(n) + ".GRO");
    }
    return names;
}

// Writes the GROB file's bytes under the first free recovery name of a folder ("" for the
// current one); the name it got, or "".
std::string write_into(const std::string& folder, const std::string& bytes) {
    FILE* file = dos_open_new(folder.c_str());
    if (file == nullptr) return "";
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::vector<std::string> names = recovery_names(folder.empty() ? "" : folder + "/");
    int taken = dos_close_as_new(file, names);
    return taken < 0 ? "" : names[static_cast<size_t>(taken)];
}

}  // namespace

void write_recovery_file(Page& page) {
    if (!image_changed(page)) return;
    const Image& image = undo_current_image(page);
    keeper_write_now(page, image);  // the next start offers it too, whatever becomes of the file
    std::string bytes = grob_bytes(image);
    std::string name = bytes.empty() ? "" : write_into("", bytes);
    // A folder that is read-only, full or gone: the state folder takes the image instead.
    if (name.empty() && !bytes.empty()) {
        std::string state = journal_folder(true);
        if (!state.empty()) name = write_into(state, bytes);
    }
    if (!name.empty()) {
        std::fprintf(stderr, "Veldor: image saved as %s\n", name.c_str());
    } else {
        std::fprintf(stderr, "Veldor: the image could not be saved\n");
    }
}
