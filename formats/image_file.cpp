// Opening an image of any kind the editor reads, sized for the canvas.
#include "formats/image_file.h"

#include "formats/grob_format.h"
#include "formats/png_file.h"

bool is_png_image(const char* name) { return is_png_name(name) || has_png_signature(name); }

int16_t probe_image_size(const char* name, ImageSize* size) {
    return is_png_image(name) ? probe_png_size(name, size) : probe_grob_size(name, size);
}


int16_t read_image_part(const char* name, CellBuffer cells, ImageSize part, const ReadProgress* progress) {
    return is_png_image(name) ? read_png_cells(name, cells, part, progress) : read_grob(name, cells, part);
}
