// The program that shows an image: a GROB between the words that put it in PICT and show it.
#include "formats/grob_program.h"

#include <cstring>
#include <string>

#include "formats/grob_format.h"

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
