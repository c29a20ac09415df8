// The program that shows an image: a GROB between the words that put it in PICT and show it.
#include "formats/grob_program.h"

#include <cstring>
#include <string>

#include "formats/grob_format.h"

namespace {

bool encode(FILE* out, const Image& image, const WriteOptions&) { return write_grob_program(out, image); }

std::unique_ptr<RowWriter> start_grob_program(FILE* out, long width, long height, const WriteOptions& options) {
    return start_whole_image_writer(out, width, height, options, encode);
}

}  // namespace

// A program, not a GROB: the calculator takes it as text, and Veldor does not read it.
const ImageFormat GROB_PROGRAM_FORMAT = {
    .kind = ImageKind::GrobProgram,
    .name = "a program that shows the image",
    .variant = nullptr,
    .extensions = {".PRG"},
    .sniff = nullptr,
    .read = nullptr,
    .write = start_grob_program,
    .options = 0,
    .grob = false,
    .sendable = false,
    .text = true,
};

bool write_grob_program(FILE* stream, const Image& image) {
    std::string grob = grob_bytes(image);
    if (grob.size() < GROB_PREAMBLE_BYTES) return false;
    // The text file's own header line goes; "GROB" and what follows stay as they are.
    const size_t keyword = GROB_PREAMBLE_BYTES - std::strlen("GROB ");
    std::fputs(GROB_PROGRAM_HEADER, stream);
    std::fputs("\\<< ", stream);
    std::fwrite(grob.data() + keyword, 1, grob.size() - keyword, stream);
    if (image.empty()) std::fputs("PICT STO { } PVIEW 0 WAIT DROP \\>>\r\n", stream);
    else std::fputs(" PICT STO { } PVIEW 0 WAIT DROP \\>>\r\n", stream);
    return true;
}
