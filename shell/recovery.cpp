// The recovery file written at an abrupt end, through the same safe save as F2.
#include "shell/recovery.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "canvas/canvas.h"
#include "formats/grob_format.h"
#include "platform/dos_files.h"
#include "shell/undo.h"

namespace {

constexpr int MAX_RECOVERY_NUMBER = 9999;

// True when a file of the name exists in any letter case (what dos_open would replace).
bool name_taken(const std::string& name) {
    FILE* file = dos_open(name.c_str(), "rb");
    if (file != nullptr) {
        dos_close(file);
        return true;
    }
    return errno != ENOENT;
}

// The first recovery name that no file has, or "" when all are taken.
std::string free_recovery_name() {
    if (!name_taken("VELDOR-RECOVERED.GRO")) return "VELDOR-RECOVERED.GRO";
    for (int n = 1; n <= MAX_RECOVERY_NUMBER; ++n) {
        std::string name = "VELDOR-RECOVERED-" + std::to_string(n) + ".GRO";
        if (!name_taken(name)) return name;
    }
    return "";
}

}  // namespace

void write_recovery_file(bool canvas_is_current) {
    if (canvas_is_current) undo_end_step();  // the stroke so far belongs to the image
    if (!image_changed()) return;
    static uint8_t cells[159 * 93];
    int16_t state_zoom = 0;
    ImageSize size = undo_current_cells(cells, &state_zoom);
    std::string name = free_recovery_name();
    FILE* file = name.empty() ? nullptr : dos_open(name.c_str(), "wb");
    bool saved = false;
    if (file != nullptr) {
        write_grob(file, size, cells);
        saved = dos_close(file) == 0;
    }
    if (saved) {
        std::fprintf(stderr, "Veldor: image saved as %s\n", name.c_str());
    } else {
        std::fprintf(stderr, "Veldor: the image could not be saved\n");
    }
}
