// Writing X bitmaps.
#include "formats/xbm_file.h"

#include "formats/c_array.h"

bool write_xbm(FILE* stream, const Image& image, const char* name) {
    if (image.empty()) return false;
    std::fprintf(stream, "#define %s_width %d\n#define %s_height %d\n", name, image.width(), name, image.height());
    std::fprintf(stream, "static unsigned char %s_bits[] = {\n", name);
    write_hex_lines(stream, c_array_bytes(image, CArrayLayout::RowsLsbFirst), "   ");
    std::fputs("};\n", stream);
    return true;
}
