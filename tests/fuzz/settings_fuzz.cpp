// Fuzzes the settings file reader with arbitrary VELDOR.CFG contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/settings.h"

// Moves the process into a fresh temporary folder, so each input can overwrite VELDOR.CFG there
// before read_settings reads it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/veldor-fuzz-cfg-XXXXXX";
    if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen("VELDOR.CFG", "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // Zero is outside 1 to 4, so the check below also catches a reader that leaves the index
    // unset.
    resolution_index = 0;
    printer_port = 0;
    read_settings();
    if (resolution_index < 1 || resolution_index > 4 || printer_port < 0 || printer_port > 1) std::abort();
    return 0;
}
