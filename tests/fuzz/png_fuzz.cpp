// Fuzzes the PNG reader as the editor uses it: size probe, then the canvas-sized top-left part.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/png_file.h"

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
    if (probe_png_size(name.c_str(), &stated) != 0) return 0;
    if (stated.width <= 0 || stated.height <= 0 || stated.width > PNG_MAX_SIDE || stated.height > PNG_MAX_SIDE) std::abort();
    // An exact-size buffer for the part, so that a write past it is caught.
    ImageSize part = {std::min<int16_t>(stated.width, 159), std::min<int16_t>(stated.height, 93)};
    std::vector<uint8_t> cells(static_cast<size_t>(part.width) * part.height);
    if (read_png_cells(name.c_str(), cells.data(), part) != 0) return 0;
    for (uint8_t c : cells)
        if (c != INK_COLOUR && c != GRID_COLOUR) std::abort();
    return 0;
}
