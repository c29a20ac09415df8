// Images to cells and back.
#include "canvas/image_cells.h"


// Translates between Image pixels and row-major bytes, a pixel at y * width + x. Going out, set
// pixels are written over a buffer of GRID_COLOUR; coming back, a byte other than GRID_COLOUR
// counts as set, even BLANK_COLOUR.
void cells_of_image(const Image& image, std::vector<uint8_t>& cells) {
    cells.assign(static_cast<size_t>(image.width()) * image.height(), GRID_COLOUR);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.get(x, y)) cells[static_cast<size_t>(y) * image.width() + x] = INK_COLOUR;
        }
    }
}

bool image_of_cells(const uint8_t* cells, ImageSize size, Image& image) {
    Image made;
    if (!made.create(size.width, size.height)) return false;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (cells[static_cast<size_t>(y) * size.width + x] != GRID_COLOUR) made.set(x, y, true);
        }
    }
    // Assigned only once complete, so a failed create leaves the caller's image untouched.
    image = std::move(made);
    return true;
}
