// The PCL raster job's bytes.
#include "formats/pcl_raster.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char START_RASTER[] = "\x1B*r0A";
constexpr char END_RASTER[] = "\x1B*rB";
constexpr char EJECT_PAGE[] = "\x1B&l0H";

// The count in the command is in bytes, and the printer takes that many of the following bytes as
// dots, so it must equal what pcl_raster_row appends: 131 pixels at factor 2 give 262.
std::string row_command(int width, int factor) {
    char command[32];
    std::snprintf(command, sizeof command, "\x1B*b%dW", width * factor);
    return command;
}

}  // namespace

std::string pcl_job_start(int dpi) {
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "\x1B*t%dR", dpi);
    return std::string(resolution) + START_RASTER;
}

std::string pcl_raster_row(const Image& image, Rect area, int r, int factor) {
    const int width = std::max(area.width, 0);
    std::string row = row_command(width, factor);
    row.reserve(row.size() + static_cast<size_t>(width) * factor);
    const int y = area.y + r;
    for (int c = 0; c < width; ++c) {
        const int x = area.x + c;
        // The bounds are tested before get, so an area may begin left of or above the image, or
        // run past it; those pixels stay clear.
        const bool set = x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.get(x, y);
        row.append(static_cast<size_t>(factor), set ? '\xFF' : '\0');
    }
    return row;
}

std::string pcl_job_end() { return std::string(END_RASTER) + EJECT_PAGE; }

// Measures the same strings pcl_job joins, so the two must change together. For 131 x 64 at 300
// dpi and factor 1: 12 bytes of start, 9 of end, and 8 x 64 rows of 7 + 131 bytes, 70677 in all.
long pcl_job_bytes(int width, int height, int dpi, int factor) {
    long row = static_cast<long>(row_command(width, factor).size()) + static_cast<long>(width) * factor;
    return static_cast<long>(pcl_job_start(dpi).size() + pcl_job_end().size()) +
           static_cast<long>(pcl_row_repeats(factor)) * height * row;
}

std::string pcl_job(const Image& image, Rect area, int dpi, int factor) {
    std::string job = pcl_job_start(dpi);
    for (int r = 0; r < area.height; ++r) {
        const std::string row = pcl_raster_row(image, area, r, factor);
        for (int i = 0; i < pcl_row_repeats(factor); ++i) job += row;
    }
    return job + pcl_job_end();
}
