// Between images and the cell buffers the file readers and writers take (one byte a pixel,
// INK_COLOUR set and GRID_COLOUR clear), and an image file read whole into an image.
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

// Beside the readers' results: the file holds an image larger than an image can be.
constexpr int16_t IMAGE_TOO_LARGE = -10;

// Reads an image file (text GROB, binary object, PNG) whole. 0 with the image and its size;
// IMAGE_TOO_LARGE with the size it states; or a reader result (IMAGE_CANCELLED when the
// progress step stopped it).
struct ReadProgress;
int16_t read_image_whole(const char* name, Image& image, ImageSize& size, const ReadProgress* progress = nullptr);
