// Frames through the converter: read whole (a list, or the sheet as one image), written
// whole, the file made in memory first so that one that cannot be made is never half written.
#include "cli/frames_convert.h"

#include <cstdio>
#include <string>
#include <vector>

#include "formats/grob_list.h"
#include "formats/image_reader.h"
#include "grobfile/list_file.h"
#include "pc/dos_files.h"

namespace {
// Converts frames in one go: a list gives its own frames, and any other file is read as one sheet
// and cut into count equal ones. All frames are then encoded into a string before the output is
// opened, so a failure up to there leaves the output untouched. Each failure goes through fail,
// which names the file at fault and gives exit code 1.
int fail(const char* name, const std::string& why) {
    std::fprintf(stderr, "veldor: %s: %s\n", name, why.c_str());
    return 1;
}
}  // namespace

// handled is false only for a file that is no list with a count of 0; the caller then converts it
// as a single image. The stream stays the caller's to close.
int convert_frames(FILE* file, const char* in, const char* out, long count, const ImageFormat& written,
                   const WriteOptions& options, bool& handled) {
    std::vector<Image> frames;
    std::string why;
    const int16_t list = read_list_stream(file, frames, why);
    handled = list != NOT_A_LIST || count != 0;
    if (!handled) return 0;
    if (list != NOT_A_LIST && list != 0) return fail(in, why);
    if (list == NOT_A_LIST) {
        Image sheet;
        ImageFacts facts;
        ImageReadOptions whole;
        whole.whole = true;
        const int16_t read = read_image(file, sheet, facts, whole);
        if (read != 0 || sheet.empty()) return fail(in, facts.reason.empty() ? "cannot be read as an image" : facts.reason);
        if (!cut_sheet(sheet, static_cast<int>(count), frames)) {
            return fail(in, "its width of " + std::to_string(sheet.width()) + " is not " + std::to_string(count) +
                                " frames of one width");
        }
    }
    std::string bytes;
    if (!frames_file_bytes(written, frames, options, bytes)) {
        return fail(out, "cannot be written (a sheet of the frames is wider than an image's limits)");
    }
    FILE* written_file = dos_open(out, "wb");
    if (written_file == nullptr) return fail(out, "cannot be written");
    const bool put = std::fwrite(bytes.data(), 1, bytes.size(), written_file) == bytes.size();
    if (dos_close(written_file) != 0 || !put) return fail(out, "cannot be written");
    return 0;
}
