// Pictures that open through the import screen.
#include "shell/picture_open.h"

#include <cstdio>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "formats/format_table.h"
#include "formats/gif_file.h"
#include "formats/picture_rows.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "shell/import_screen.h"

namespace {

// The frames a GIF has after its first, kept beside it while the page can hold them all
// and they stay within a picture's pixels in all.
struct LaterFrames {
    PictureImport* picture;
    bool stopped = false;
};

int16_t begin_frames(void*, const ImageFacts&) { return 0; }

bool take_frame(void* context, long index, long, const uint16_t* grey) {
    auto& f = *static_cast<LaterFrames*>(context);
    if (index == 0) return true;
    long pixels = f.picture->width() * f.picture->height();
    bool room = static_cast<long>(f.picture->frame_count()) < Document::MAX_FRAMES &&
                pixels * static_cast<long>(f.picture->frame_count() + 1) <= PICTURE_MAX_PIXELS;
    f.stopped = !room || !f.picture->add_frame(grey);
    return !f.stopped;
}

void add_later_frames(const char* name, PictureImport& picture) {
    FILE* file = nullptr;
    int16_t opened;
    if ((file = open_image_file(name, opened)) == nullptr) return;
    std::string bytes;
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= PICTURE_MAX_FILE_BYTES;) {
        bytes.append(chunk, got);
    }
    dos_close(file);
    LaterFrames later{&picture};
    ImageFacts facts;
    read_gif_frames(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), facts,
                    GreyFrameReceiver{&later, begin_frames, take_frame});
}

}  // namespace

std::unique_ptr<PictureImport> picture_to_import(const char* name, const ReadProgress* progress, int16_t& result,
                                                 ImageFacts& facts) {
    result = read_image_file_facts(name, facts);
    if (result != 0) return nullptr;
    const ImageFormat& format = format_of_kind(facts.kind);
    if (format.grob) {
        result = NO_IMPORT;
        return nullptr;
    }
    auto picture = std::make_unique<PictureImport>();
    FILE* file = open_image_file(name, result);
    if (file == nullptr) return nullptr;
    result = picture->read(file, facts, progress);
    dos_close(file);
    if (result != 0) return nullptr;
    if (facts.kind == ImageKind::Gif) add_later_frames(name, *picture);
    // A PNG of black and white alone is a drawing, opened as it is; every other picture is imported.
    bool one_bit_png = facts.kind == ImageKind::Png &&
                       grey_is_one_bit(picture->grey(), static_cast<size_t>(picture->width()) * picture->height());
    if (one_bit_png || picture->width() == 0 || picture->height() == 0) {
        result = NO_IMPORT;
        return nullptr;
    }
    return picture;
}

int16_t import_into_page(Page& page, PictureImport& picture) {
    Image result;
    ImportChoices choices;
    if (run_import_screen(page, picture, result, &choices) != ImportEnd::Taken) return -1;
    // An animation's frames become the page's frames, each made as the first was.
    std::vector<Image> frames;
    bool framed = picture.frame_count() > 1 &&
                  picture.render_frames(choices, page.document().width(), page.document().height(), frames) == 0;
    if (framed ? !page.document().replace_frames(std::move(frames)) : !page.document().replace(std::move(result))) {
        return -1;
    }
    page.view().reset();
    return 0;
}
