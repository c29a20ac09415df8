// Writing and inspecting PNG fixtures with libpng's full interface.
#include "tests/png_fixtures.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Writes PNG files from raw samples and reads files back as plain facts and rows. Each public
// function opens the file, sets up libpng and leaves the calls that may fail to an inner function.
// That one holds the setjmp point libpng jumps back to on an error, so success and failure return
// to the same clean-up. Samples are packed into rows before the file is opened.
int channels_of(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Packs one row of samples at the depth, most significant bits first as PNG stores them.
std::vector<png_byte> pack_row(const PngFixture& f, int y) {
    int per_row = f.width * channels_of(f.colour_type);
    // Rounds up to whole bytes: three samples of 1 bit take (3 + 7) / 8 = 1 byte. The bytes start
    // at zero because small samples are ORed in.
    std::vector<png_byte> row((per_row * f.bit_depth + 7) / 8, 0);
    for (int i = 0; i < per_row; ++i) {
        uint16_t v = f.samples[y * per_row + i];
        if (f.bit_depth == 16) {
            // PNG stores 16-bit samples high byte first, whatever the host's order.
            row[2 * i] = static_cast<png_byte>(v >> 8);
            row[2 * i + 1] = static_cast<png_byte>(v);
        } else if (f.bit_depth == 8) {
            row[i] = static_cast<png_byte>(v);
        } else {
            int bit = i * f.bit_depth;
            // At depth 2, sample 1 begins at bit 2 and is shifted left by 8 - 2 - 2 = 4. A value
            // must fit its depth, or its upper bits would run into the sample before it.
            row[bit / 8] |= static_cast<png_byte>(v << (8 - f.bit_depth - bit % 8));
        }
    }
    return row;
}

bool write_rows(png_structp png, png_infop info, const PngFixture& f, const std::vector<std::vector<png_byte>>& rows) {
    // libpng reports an error by jumping back here, which makes this return false. The rows are
    // owned by the caller, so the jump skips no destructor of theirs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, f.width, f.height, f.bit_depth, f.colour_type,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) {
        // The palette is a flat list of red, green and blue bytes, so three make one entry.
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(f.palette.data()),
                     static_cast<int>(f.palette.size() / 3));
    }
    if (!f.palette_alpha.empty()) {
        png_set_tRNS(png, info, f.palette_alpha.data(), static_cast<int>(f.palette_alpha.size()), nullptr);
    }
    if (f.rows_written >= 0) png_set_compression_buffer_size(png, 64);  // small IDAT chunks go out as rows come
    png_write_info(png, info);
    // Zero or more rows written makes a file that breaks off: the header states the full height,
    // but the end chunk is never written. The flush pushes out the rows given so far.
    if (f.rows_written >= 0) {
        for (int y = 0; y < f.rows_written; ++y) png_write_row(png, rows[y].data());
        png_write_flush(png);
        return true;
    }
    // Gives 7 passes for Adam7 and 1 otherwise. Every row is handed over in each pass, and libpng
    // takes the pixels that belong to it.
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < f.height; ++y) png_write_row(png, rows[y].data());
    png_write_end(png, nullptr);
    return true;
}

bool read_rows(png_structp png, png_infop info, PngFacts& facts) {
    // After an error the facts read so far stay filled in, so the result must be checked before
    // they are used.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    facts.width = static_cast<int>(png_get_image_width(png, info));
    facts.height = static_cast<int>(png_get_image_height(png, info));
    facts.bit_depth = png_get_bit_depth(png, info);
    facts.colour_type = png_get_color_type(png, info);
    // Spreads samples of 1, 2 or 4 bits to a byte each without scaling them, so a palette index 3
    // stays 3.
    if (facts.bit_depth < 8) png_set_packing(png);
    // Has to come before the row size is asked for, since unpacking makes rows longer: 8 pixels of
    // 1 bit grow from 1 byte to 8.
    png_read_update_info(png, info);
    facts.rows.assign(facts.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : facts.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool write_png_fixture(const std::string& path, const PngFixture& f) {
    std::vector<std::vector<png_byte>> rows;
    // Only rows that will be written are packed, so a cut-off fixture needs no samples for the
    // others.
    int packed = f.rows_written >= 0 ? f.rows_written : f.height;
    for (int y = 0; y < packed; ++y) rows.push_back(pack_row(f, y));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);  // fixtures may state what readers refuse
    png_init_io(png, file);
    bool ok = write_rows(png, info, f, rows);
    // Reached whether or not the rows were written; a failed fixture leaves its partial file on
    // disk.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

bool read_png_facts(const std::string& path, PngFacts& facts) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    bool ok = read_rows(png, info, facts);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}
