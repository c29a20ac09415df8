// Images to cells and back.
#include "grobfile/image_cells.h"

#include "formats/grob_format.h"
#include "formats/image_file.h"

// Turns an image's bits into a buffer of one byte per pixel, row after row, and such a buffer back
// into an image. A whole-file read probes the size first, makes the buffer to fit, lets the reader
// fill it and then packs it. On the way back a cell of any value but GRID_COLOUR becomes a set
// pixel, not INK_COLOUR alone.
void cells_of_image(const Image& image, std::vector<uint8_t>& cells) {
    cells.assign(static_cast<size_t>(image.width()) * image.height(), GRID_COLOUR);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.get(x, y)) cells[static_cast<size_t>(y) * image.width() + x] = INK_COLOUR;
        }
    }
}

bool image_of_cells(const uint8_t* cells, ImageSize size, Image& image) {
    // Built aside and moved over at the end, so the caller's image is untouched when create fails.
    Image made;
    if (!made.create(size.width, size.height)) return false;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (cells[static_cast<size_t>(y) * size.width + x] != GRID_COLOUR) made.set(x, y, true);
        }
    }
    image = std::move(made);
    return true;
}

int16_t read_image_whole(const char* name, Image& image, ImageSize& size, const ReadProgress* progress) {
    int16_t probed = probe_image_size(name, &size);
    if (probed != 0) return probed;
    // Refused before the buffer is allocated, with size already holding what the file states. A
    // zero side skips the test because fits wants at least 1 x 1, yet it is a valid result further
    // down.
    if (size.width > 0 && size.height > 0 && !Image::fits(size.width, size.height)) return IMAGE_TOO_LARGE;
    std::vector<uint8_t> cells(static_cast<size_t>(size.width) * size.height, GRID_COLOUR);
    int16_t read = read_image_part(name, cells.data(), size, progress);
    if (read != 0) return read;
    if (size.width == 0 || size.height == 0) {  // a GROB of no pixels loads as an empty image
        image = Image();
        return 0;
    }
    return image_of_cells(cells.data(), size, image) ? 0 : GROB_UNREADABLE;
}
