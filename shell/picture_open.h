// Opening a picture through the import screen: which files go there (every picture format
// read only, and a PNG that is not one bit), decoded once, and the result made the page.
#pragma once
#include <cstdint>
#include <memory>

#include "formats/image_rows.h"
#include "formats/picture_import.h"

class Page;

// The result of picture_to_import for a file that opens without the import screen (a
// GROB, a one-bit PNG): it is read as any image is.
constexpr int16_t NO_IMPORT = 1;

// The picture a named file holds, decoded, when it is one the import screen opens; else
// nullptr with result NO_IMPORT, or a reader result (facts then say why) for a file that
// cannot be read.
std::unique_ptr<PictureImport> picture_to_import(const char* name, const ReadProgress* progress, int16_t& result,
                                                 ImageFacts& facts);

// Runs the import screen over the picture; Enter makes the page's document the result, of
// the result's own size, seen from its top-left: 0. Esc: -1, the page as it was. Either way
// the screen shows the import, for the caller to show the page again.
int16_t import_into_page(Page& page, PictureImport& picture);
