// The 8-bit grey PNG of a stacked grey image, a row of shades at a time.
#include "formats/grey_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

#include "image/grey_planes.h"

namespace {

// Turns a stacked grey image into an 8-bit PNG. encode_grey_png runs write_grey_png on a memory
// stream, and write_grey_png has shade_row build each output row from a table of shades before
// libpng takes it. libpng must not return from its error handler, so on_png_error jumps back to
// the setjmp in write_grey_png, where everything is released.
void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// The shades of grey image row y, each repeated scale times.
void shade_row(const Image& stacked, int planes, int y, int scale, const uint8_t* shades, png_byte* row) {
    for (int x = 0; x < stacked.width(); ++x) {
        const uint8_t shade = shades[grey_level(stacked, planes, x, y)];
        for (int i = 0; i < scale; ++i) row[x * scale + i] = shade;
    }
}

}  // namespace

// No object with a destructor lives in here, as libpng leaves by longjmp on an error.
bool write_grey_png(FILE* out, const Image& stacked, int planes, int scale) {
    if (planes < 1 || planes > 3 || scale < 1 || stacked.empty() || stacked.height() % planes != 0) return false;
    const int levels = grey_levels_for_planes(planes);
    uint8_t shades[8];
    for (int level = 0; level < levels; ++level) shades[level] = grey_shade(level, levels);
    const png_uint_32 width = static_cast<png_uint_32>(stacked.width()) * scale;
    const int height = stacked.height() / planes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    png_byte* volatile row = static_cast<png_byte*>(std::malloc(width));
    // Short-circuiting means setjmp is reached only once both allocations have succeeded. A later
    // libpng error arrives here with a nonzero value and takes the same cleanup, which accepts
    // null pointers.
    if (info == nullptr || row == nullptr || setjmp(png_jmpbuf(png))) {
        std::free(row);
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(height) * scale, 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        shade_row(stacked, planes, y, scale, shades, row);
        // Repeating the row scales the height as shade_row scaled the width: 3 x 2 pixels at scale
        // 4 become 12 x 8.
        for (int i = 0; i < scale; ++i) png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    std::free(row);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encode_grey_png(const Image& stacked, int planes, std::vector<uint8_t>& bytes, int scale) {
    bytes.clear();
    char* buffer = nullptr;
    size_t length = 0;
    FILE* memory = ::open_memstream(&buffer, &length);
    if (memory == nullptr) return false;
    bool made = write_grey_png(memory, stacked, planes, scale);
    // The flush must run even after a failed write, so made comes last; it also brings buffer and
    // length up to date.
    made = std::fflush(memory) == 0 && !std::ferror(memory) && made;
    std::fclose(memory);
    if (made) bytes.assign(buffer, buffer + length);
    std::free(buffer);
    return made;
}
