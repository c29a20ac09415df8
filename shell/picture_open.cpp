// Pictures that open through the import screen.
#include "shell/picture_open.h"

#include "canvas/page.h"
#include "formats/format_table.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "shell/import_screen.h"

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
    if (run_import_screen(page, picture, result) != ImportEnd::Taken) return -1;
    if (!page.document().replace(std::move(result))) return -1;
    page.view().reset();
    return 0;
}
