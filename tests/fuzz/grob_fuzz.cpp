// Fuzzes the GROB reader as the editor uses it: through a file, size probe, then read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/grob_format.h"

static std::string scratch_name() {
    static std::string name = [] {
        char pattern[] = "/tmp/veldor-fuzz-XXXXXX";
        int fd = ::mkstemp(pattern);
        ::close(fd);
        return std::string(pattern);
    }();
    return name;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = scratch_name();
    FILE* file = std::fopen(name.c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ImageSize stated{};
    if (probe_grob_size(name.c_str(), &stated) != 0) return 0;
    if (stated.width < 0 || stated.height < 0 || long{stated.width} * stated.height > GROB_MAX_PIXELS) std::abort();
    // An exact-size buffer, so that a read past what the header states is caught.
    std::vector<uint8_t> cells(static_cast<size_t>(stated.width) * stated.height);
    if (read_grob(name.c_str(), cells.data(), stated) != 0) return 0;
    for (uint8_t c : cells)
        if (c != INK_COLOUR && c != GRID_COLOUR) std::abort();
    return 0;
}
