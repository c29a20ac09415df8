// Writing X bitmaps.
#include "formats/xbm_file.h"

#include "formats/c_array.h"

namespace {

// Writes an image as C source text. The table's row starts a writer through start_xbm, which hands
// encode to start_whole_image_writer; encode makes an identifier from the file name and calls
// write_xbm.
bool encode(FILE* out, const Image& image, const WriteOptions& options) {
    return write_xbm(out, image, c_identifier(options.file_name != nullptr ? options.file_name : "").c_str());
}

std::unique_ptr<RowWriter> start_xbm(FILE* out, long width, long height, const WriteOptions& options) {
    if (width <= 0 || height <= 0) return nullptr;
    return start_whole_image_writer(out, width, height, options, encode);
}

}  // namespace

// With no sniff and no read function, this row serves saving only.
const ImageFormat XBM_FORMAT = {
    .kind = ImageKind::Xbm,
    .name = "an X bitmap",
    .variant = nullptr,
    .extensions = {".XBM"},
    .sniff = nullptr,
    .read = nullptr,
    .write = start_xbm,
    .options = 0,
    .grob = false,
    .sendable = false,
    .text = true,
};

bool write_xbm(FILE* stream, const Image& image, const char* name) {
    // Tested before the first output, so a refused image leaves the stream untouched.
    if (image.empty()) return false;
    std::fprintf(stream, "#define %s_width %d\n#define %s_height %d\n", name, image.width(), name, image.height());
    std::fprintf(stream, "static unsigned char %s_bits[] = {\n", name);
    write_hex_lines(stream, c_array_bytes(image, CArrayLayout::RowsLsbFirst), "   ");
    std::fputs("};\n", stream);
    return true;
}
