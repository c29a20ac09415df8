// Grey pages to and from files, through the grey codecs of formats/.
#include "shell/grey_files.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "canvas/page.h"
#include "formats/format_table.h"
#include "formats/grey_png.h"
#include "formats/grey_reader.h"
#include "grobfile/image_files.h"
#include "image/grey_planes.h"
#include "pc/dos_files.h"

// Turns grey pages into 8-bit PNG bytes in memory and reads a file into a page as one stacked grey
// image. Writing hands the codec a single stacked image, so a document of several frames is first
// joined into a sheet. Reading replaces the document's frames and resets the view only after the
// whole read succeeded.
bool saves_grey_png(const Document& document, const char* name) {
    const ImageFormat* format = writer_for_name(name);
    return document.grey() && format != nullptr && format->kind == ImageKind::Png;
}

bool grey_png_bytes(const Image& stacked, int planes, std::string& bytes) {
    std::vector<uint8_t> png;
    if (!encode_grey_png(stacked, planes, png)) return false;
    bytes.assign(png.begin(), png.end());
    return true;
}

bool document_grey_png_bytes(const Document& document, std::string& bytes) {
    if (document.frame_count() == 1) return grey_png_bytes(document.image(), document.planes(), bytes);
    // The frames side by side in each plane, the planes stacked as a frame's are.
    const int width = document.width(), height = document.height(), planes = document.planes();
    Image sheet;
    if (!sheet.create(width * document.frame_count(), height * planes)) return false;
    for (int i = 0; i < document.frame_count(); ++i) {
        for (int plane = 0; plane < planes; ++plane) {
            const Image part = document.frame(i).copy(Rect{0, plane * height, width, height});
            if (part.empty()) return false;
            // Three frames of 100 x 50 in 2 planes make a sheet of 300 x 100; plane 1 of frame 1
            // lands at (100, 50).
            sheet.paste(part, i * width, plane * height);
        }
    }
    return grey_png_bytes(sheet, planes, bytes);
}

int16_t open_grey_file(Page& page, const char* name, int levels, ImageFacts& facts) {
    int16_t result = 0;
    FILE* file = open_image_file(name, result);
    if (file == nullptr) return result;
    Image stacked;
    long width = 0, height = 0;
    result = read_grey_stream(file, levels, GreyReadOptions{}, stacked, facts, width, height, facts.reason);
    dos_close(file);
    facts.width = width;
    facts.height = height;
    // A failure that left a reason becomes GROB_REFUSED, the result for which
    // open_command_line_image prints the reason. IMAGE_TOO_LARGE stays as it is, since its message
    // shows the width and height set just above.
    if (result != 0) return facts.reason.empty() || result == IMAGE_TOO_LARGE ? result : GROB_REFUSED;
    std::vector<Image> frames;
    frames.push_back(std::move(stacked));
    if (!page.document().replace_frames(std::move(frames), grey_planes_for_levels(levels))) return IMAGE_NO_MEMORY;
    page.view().reset();
    return 0;
}
