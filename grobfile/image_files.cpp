// Image files by name through the one reader, and the folder's image files for a listing.
#include "grobfile/image_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "formats/format_table.h"
#include "pc/dos_files.h"

namespace {
// Opens image files by name and passes the stream to the image reader, closing it again whatever
// the reader answers. The functions that read by name go through open_image_file, which turns
// errno into a reader result. list_image_files collects the names for each readable extension and
// reads every file's header in turn.
constexpr int LISTED_NAME_SIZE = 512;
}  // namespace

FILE* open_image_file(const char* name, int16_t& failure, NameMatch match) {
    // Cleared first, so that an old error is not taken for this one; if dos_open fails without
    // setting errno, the 0 counts below as not opened.
    errno = 0;
    FILE* file = dos_open(name, "rb", match);
    if (file != nullptr) return file;
    if (errno == EISDIR || errno == EINVAL) {
        failure = GROB_REFUSED;
    } else if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == 0) {
        failure = GROB_NOT_OPENED;
    } else {
        failure = GROB_UNREADABLE;
    }
    return nullptr;
}

int16_t read_image_file_facts(const char* name, ImageFacts& facts) {
    facts = ImageFacts{};
    int16_t result;
    FILE* file = open_image_file(name, result);
    if (file == nullptr) return result;
    result = read_image_facts(file, facts);
    dos_close(file);
    return result;
}

// A file that does not open, for whatever reason, gives nullptr too.
const char* what_a_save_drops(const char* name) {
    int16_t result;
    FILE* file = open_image_file(name, result);
    if (file == nullptr) return nullptr;
    ImageFacts facts;
    read_image_facts(file, facts);
    dos_close(file);
    return facts.beyond_one_bit;
}

int16_t read_image_file(const char* name, Image& image, ImageFacts& facts, const ImageReadOptions& options,
                        NameMatch match) {
    // Image and facts are emptied before the open, so a failed open leaves nothing of an earlier
    // read in them.
    image = Image();
    facts = ImageFacts{};
    int16_t result;
    FILE* file = open_image_file(name, result, match);
    if (file == nullptr) return result;
    result = read_image(file, image, facts, options);
    dos_close(file);
    return result;
}

std::vector<ListedImageFile> list_image_files() {
    std::vector<std::string> names;
    char found[LISTED_NAME_SIZE];
    for (const char* extension : format_extensions(FormatUse::Read)) {
        const std::string pattern = std::string("*") + extension;
        for (int more = dos_find_first(pattern.c_str(), found, sizeof found); more == 0;
             more = dos_find_next(found, sizeof found)) {
            names.push_back(found);
        }
    }
    // Sorted while the names still have their extensions, which shortening below may remove.
    std::sort(names.begin(), names.end());
    const char* plain = default_format().extensions[0];
    std::vector<ListedImageFile> files;
    for (std::string& name : names) {
        ListedImageFile file;
        // The header must be read under the full name, before the extension is cut. A file that
        // fails stays in the list, marked as not readable.
        file.readable = read_image_file_facts(name.c_str(), file.facts) == 0;
        if (name_has_extension(name.c_str(), plain)) name.resize(name.size() - std::strlen(plain));
        file.name = std::move(name);
        files.push_back(std::move(file));
    }
    return files;
}
