// Between images and the cell buffers that the print job still takes (one byte a pixel,
// INK_COLOUR set and GRID_COLOUR clear).
#pragma once
#include <cstdint>
#include <vector>

#include "canvas/canvas.h"
#include "image/image.h"

// The image's pixels as cells, row after row.
void cells_of_image(const Image& image, std::vector<uint8_t>& cells);

// An image of the size with the cells' pixels. False when the size does not fit an image or
// the memory cannot be had.
bool image_of_cells(const uint8_t* cells, ImageSize size, Image& image);
