// Grey through the converter: the stacked image read whole (a few rows of error for a
// picture), then written a row at a time beside the old file and put in its place when whole.
#include "cli/grey_convert.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/usage.h"
#include "formats/grey_png.h"
#include "image/grey_planes.h"
#include "grobfile/image_files.h"
#include "grobfile/list_file.h"
#include "pc/dos_files.h"
#include "pc/machine.h"

int convert_grey(const char* in, const char* out, int levels, const ImageFormat& written, const WriteOptions& options,
                 const GreyReadOptions& read_options) {
    int16_t result;
    Image stacked;
    ImageFacts facts;
    long width = 0, height = 0;
    std::string why;
    FILE* file = open_image_file(in, result, NameMatch::Exact);
    if (file != nullptr) {
        // A list's frames are images of their own; one grey image is one GROB or picture.
        std::vector<Image> frames;
        if (read_list_stream(file, frames, why) != NOT_A_LIST) {
            dos_close(file);
            report(in, ": a list of GROBs; --grey takes one GROB or one picture");
            return 1;
        }
        result = read_grey_stream(file, levels, read_options, stacked, facts, width, height, why);
        dos_close(file);
    } else {
        why = result == GROB_NOT_OPENED ? "no such file" : "cannot be read";
    }
    if (result == IMAGE_CANCELLED) machine_check_stop();
    if (result == GREY_GROB_NOT_TONED) {
        return usage_error(UsageOf::Convert, showable(std::string(in) +
                                                      ": a GROB's planes are taken as they are: --fit, --fill, "
                                                      "--brightness and --contrast with --grey are for a picture"));
    }
    if (result == IMAGE_TOO_LARGE) why += "; shrink it with --fit, for instance --fit 131x64";
    if (result != 0) {
        report((std::string(in) + ": ").c_str(), why.c_str());
        return 1;
    }
    // The new file stays beside the old one until it is whole; a failure (or no memory
    // part way) throws it away.
    std::unique_ptr<FILE, void (*)(FILE*)> target(dos_open(out, "wb", NameMatch::Exact), dos_discard);
    if (target == nullptr) {
        report(out, ": cannot be written");
        return 1;
    }
    const bool made = written.kind == ImageKind::Png
                          ? write_grey_png(target.get(), stacked, grey_planes_for_levels(levels), options.scale)
                          : write_image_area(written, target.get(), stacked, stacked.bounds(), options);
    if (!made || dos_close(target.release(), Durability::Unsynced) != 0) {
        report(out, ": cannot be written");
        return 1;
    }
    return 0;
}
