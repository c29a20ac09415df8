// Image files by name through the one reader.
#include "grobfile/image_files.h"

#include <cerrno>

#include "pc/dos_files.h"

FILE* open_image_file(const char* name, int16_t& failure, NameMatch match) {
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

int16_t read_image_file(const char* name, Image& image, ImageFacts& facts, const ImageReadOptions& options,
                        NameMatch match) {
    image = Image();
    facts = ImageFacts{};
    int16_t result;
    FILE* file = open_image_file(name, result, match);
    if (file == nullptr) return result;
    result = read_image(file, image, facts, options);
    dos_close(file);
    return result;
}
