// The list file read whole into memory, once its first bytes show a list.
#include "grobfile/list_file.h"

#include <cstdio>

#include "formats/grob_format.h"
#include "formats/grob_list.h"
#include "formats/image_rows.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"

namespace {
// A list larger than this is no list of frames an image holds (256 frames of 4,194,304
// pixels, as hexadecimal digits, with room for white space).
constexpr size_t LIST_MAX_BYTES = size_t{600} << 20;
}  // namespace

int16_t read_list_file(const char* name, std::vector<Image>& frames, std::string& why) {
    int16_t failure = 0;
    FILE* file = open_image_file(name, failure);
    if (file == nullptr) return NOT_A_LIST;
    const int16_t read = read_list_stream(file, frames, why);
    dos_close(file);
    return read;
}

int16_t read_list_stream(FILE* file, std::vector<Image>& frames, std::string& why) {
    std::string bytes;
    char buffer[65536];
    size_t got = 0;
    bool first = true;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
        if (first && !is_grob_list(bytes)) {
            std::rewind(file);
            return NOT_A_LIST;
        }
        first = false;
        if (bytes.size() > LIST_MAX_BYTES) {
            why = "the list is larger than frames an image holds";
            return GROB_REFUSED;
        }
    }
    if (std::ferror(file) != 0) {
        why = "the file cannot be read";
        return GROB_UNREADABLE;
    }
    if (!is_grob_list(bytes)) {
        std::rewind(file);
        return NOT_A_LIST;
    }
    return read_grob_list(bytes, frames, why) ? 0 : GROB_REFUSED;
}

bool frames_file_bytes(const ImageFormat& format, const std::vector<Image>& frames, const WriteOptions& options,
                       std::string& bytes) {
    if (&format == &TEXT_GROB_FORMAT) {
        bytes = grob_list_bytes(frames);
        return !bytes.empty();
    }
    const Image sheet = frames_sheet(frames);
    if (sheet.empty()) return false;
    return image_area_bytes(format, sheet, sheet.bounds(), options, bytes);
}
