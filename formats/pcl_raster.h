// The PCL raster job of a one-bit image, or a rectangle of one: each pixel printed as a square of 8 x factor dots,
// factor bytes of eight dots across, its row sent 8 x factor times. Made piece by piece, so
// that a job larger than memory can be sent as it is made.
#pragma once
#include <cstdint>
#include <string>

#include "image/image.h"

// The job's start: the resolution in dots per inch and the start of raster graphics.
std::string pcl_job_start(int dpi);

// One raster row of row r of the area of the image (pixels outside the image clear): the
// transfer command and width x factor bytes. A job sends it pcl_row_repeats(factor) times.
std::string pcl_raster_row(const Image& image, Rect area, int r, int factor);
inline int pcl_row_repeats(int factor) { return 8 * factor; }

// The job's end: the end of raster graphics, then the page ejected.
std::string pcl_job_end();

// The bytes of a whole job for an image of width x height.
long pcl_job_bytes(int width, int height, int dpi, int factor);

// The whole job of the area in memory: the start, each row as often as it goes, the end.
std::string pcl_job(const Image& image, Rect area, int dpi, int factor);
