// The converter between text GROBs, binary objects and PNG files, run from the command line.
#include "grobfile/convert.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/grey_image.h"
#include "formats/grob_format.h"
#include "formats/image_file.h"
#include "image/image.h"
#include "formats/png_file.h"
#include "device/clock.h"
#include "grobfile/load_progress.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace {

// Converts one image file into a text GROB or a PNG from the command line. The arguments are
// checked first, then the input is read as grey at its final size and turned into one-bit cells,
// and the output's name decides how those cells are encoded. The complete output is built in
// memory before the output file is opened, so a failure up to then leaves an existing file alone.
// The terminal progress is called back during the reading and shares its state with the command,
// which wipes the line afterwards.
constexpr long MAX_SCALE = 64;

struct Arguments {
    const char* in = nullptr;
    const char* out = nullptr;
    ConvertOptions options;
    // Kept apart from 1 so that an explicit "--scale 1" with a .GRO output is still refused.
    long scale = 0;  // 0: not given
};

// Returns the exit code itself, so that a caller can report and leave in one statement.
int usage_error(const char* reason, const char* argument = nullptr) {
    if (argument != nullptr) {
        std::fprintf(stderr, "veldor: %s '%s'\n%s\n", reason, argument, CONVERT_USAGE);
    } else {
        std::fprintf(stderr, "veldor: %s\n%s\n", reason, CONVERT_USAGE);
    }
    return 2;
}

// The whole text must be a number: "50%" fails because strtod stops at the percent sign. errno is
// cleared first, as strtod sets it on a range error but does not reset it.
bool parse_number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0;
}

// Reads digits up to the stop character. The first character is checked because strtol would also
// accept spaces or a sign. Ask for rest only with a stop other than the terminator, since it
// points one past the stop.
bool parse_whole(const char* text, long& value, char stop = '\0', const char** rest = nullptr) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != stop) return false;
    if (rest != nullptr) *rest = end + 1;
    return true;
}

// For "131x64" the first call reads 131 up to the "x" and leaves rest at "64", which the second
// must use up. Sides of 0 are refused, so 0 x 0 keeps its meaning of no box.
bool parse_box(const char* text, long& width, long& height) {
    const char* rest = nullptr;
    const char* x = std::strpbrk(text, "xX");
    if (x == nullptr) return false;
    return parse_whole(text, width, *x, &rest) && parse_whole(rest, height) && width >= 1 && height >= 1 &&
           width <= GROB_MAX_SIDE && height <= GROB_MAX_SIDE;
}

bool ends_with_gro(const char* name) {
    size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".gro") == 0;
}

// Reads the arguments after "--convert"; returns 0, or the exit code of a usage error.
int parse_arguments(int argc, char** argv, Arguments& a) {
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        // Only looked at here; an option that takes a value steps over it with its own ++i.
        // Options may thus stand before, between or after the file names.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--dither") == 0) {
            a.options.dither = true;
        } else if (std::strcmp(arg, "--invert") == 0) {
            a.options.invert = true;
        } else if (std::strcmp(arg, "--threshold") == 0) {
            double percent;
            if (value == nullptr || !parse_number(value, percent) || percent < 0 || percent > 100) {
                return usage_error("--threshold needs a percentage from 0 to 100");
            }
            a.options.threshold_percent = percent;
            ++i;
        } else if (std::strcmp(arg, "--fit") == 0) {
            if (value == nullptr || !parse_box(value, a.options.fit_width, a.options.fit_height)) {
                return usage_error("--fit needs a box such as 131x64");
            }
            ++i;
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (value == nullptr || !parse_whole(value, a.scale) || a.scale < 1 || a.scale > MAX_SCALE) {
                return usage_error("--scale needs a whole number from 1 to 64");
            }
            ++i;
        } else if (std::strncmp(arg, "--", 2) == 0) {
            return usage_error("unknown option", arg);
        } else if (a.in == nullptr) {
            a.in = arg;
        } else if (a.out == nullptr) {
            a.out = arg;
        } else {
            return usage_error("one input and one output only, not also", arg);
        }
    }
    // Names fill in before out, so this one test also catches a missing input.
    if (a.out == nullptr) return usage_error("an input and an output file are needed");
    if (!is_png_name(a.out) && !ends_with_gro(a.out)) return usage_error("the output must end in .GRO or .PNG:", a.out);
    if (a.scale != 0 && !is_png_name(a.out)) return usage_error("--scale is for a .PNG output");
    return 0;
}

// A long conversion on a terminal shows how far its reading has come on standard error,
// once it has run half a second; the line is wiped when done. A terminating signal (Ctrl+C)
// ends the program at once: nothing has been written yet.
struct TerminalProgress {
    bool to_terminal = false;
    // Unsigned ticks, so the differences taken from them stay right when the clock wraps: from
    // 0xFFFFFFFB to 5 is 10.
    uint32_t start_ticks = 0, shown_ticks = 0;
    bool started = false, shown = false;
};

bool terminal_step(void* context, long done, long total) {
    // Comes before the terminal test, so a stop is noticed on each step even when no progress is
    // shown.
    machine_check_stop();
    auto& p = *static_cast<TerminalProgress*>(context);
    if (!p.to_terminal) return true;
    uint32_t now = clock_ticks();
    // The delay counts from the first step, not from the program's start. A flag marks this
    // because 0 may be a real tick value.
    if (!p.started) {
        p.started = true;
        p.start_ticks = now;
    }
    // Nothing is drawn during the initial delay; after the first drawing, the update interval
    // limits how often the line is rewritten.
    if (now - p.start_ticks < PROGRESS_DELAY_TICKS || (p.shown && now - p.shown_ticks < PROGRESS_UPDATE_TICKS)) return true;
    p.shown = true;
    p.shown_ticks = now;
    // The carriage return without a newline makes each update overwrite the last. 3 rows of 8 show
    // as 37%, and a total of 0 shows 0 instead of dividing by it.
    std::fprintf(stderr, "\rveldor: %3ld%% read", total > 0 ? done * 100 / total : 0);
    return true;
}

// Writes bytes to a file through the same safe replacement as a save.
bool write_output(const char* name, const std::string& bytes) {
    FILE* file = dos_open(name, "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return dos_close(file) == 0;
}

}  // namespace

// Matches whole names only. An option added to parse_arguments must be added here as well to be
// recognised.
bool is_convert_option(const char* argument) {
    for (const char* option : {"--threshold", "--dither", "--fit", "--invert", "--scale"})
        if (std::strcmp(argument, option) == 0) return true;
    return false;
}

int16_t convert_image_file(const char* name, const ConvertOptions& options, std::vector<uint8_t>& cells,
                           ImageSize& size, const ReadProgress* progress) {
    ImageSize stated;
    // The header alone is probed first, so an image whose result would be too large is turned down
    // before its pixels are read.
    int16_t result = probe_image_size(name, &stated);
    if (result != 0) return result;
    long width, height;
    fit_size(stated.width, stated.height, options.fit_width, options.fit_height, width, height);
    // Filled in before the limit check because convert_main prints it when the answer is
    // CONVERT_TOO_LARGE.
    size = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
    if (!Image::fits(width, height)) return CONVERT_TOO_LARGE;
    GreyImage grey;
    // Given the fitted size rather than the stated one, so the grey image already has the result's
    // dimensions when it is cut to black and white.
    result = read_grey_image(name, size, grey, progress);
    if (result != 0) return result;
    grey_to_cells(grey, options.threshold_percent, options.dither, options.invert, cells);
    return 0;
}

// Lets write_grob, which writes to a stream, produce a string. An empty result means that no
// stream could be made, and convert_main treats it as a failure.
std::string grob_file_bytes(ImageSize size, const uint8_t* cells) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* memory = ::open_memstream(&buffer, &length);
    if (memory == nullptr) return std::string();
    write_grob(memory, size, cells);
    // The stream must be closed before buffer and length are used: open_memstream brings them up
    // to date only on a flush or close. The buffer then belongs to this function, which copies and
    // frees it.
    std::fclose(memory);
    std::string bytes(buffer, length);
    std::free(buffer);
    return bytes;
}

int convert_main(int argc, char** argv) {
    Arguments a;
    if (int code = parse_arguments(argc, argv, a); code != 0) return code;
    std::vector<uint8_t> cells;
    ImageSize size = {0, 0};
    TerminalProgress shown;
    // Standard error is tested because the progress goes there; when it is redirected to a file,
    // no progress lines end up in it.
    shown.to_terminal = ::isatty(STDERR_FILENO) == 1;
    ReadProgress progress = {&shown, terminal_step};
    int16_t result = convert_image_file(a.in, a.options, cells, size, &progress);
    // Blanks out the progress line, at most as long as "veldor: 100% read", before a message can
    // be printed over it.
    if (shown.shown) std::fprintf(stderr, "\r                  \r");
    if (result == CONVERT_TOO_LARGE) {
        std::fprintf(stderr,
                     "veldor: %s: the result would be %ld x %ld, over an image's limits (4,096 a side, "
                     "4,194,304 pixels in all); shrink it with --fit, for instance --fit 131x64\n",
                     a.in, static_cast<long>(size.width), static_cast<long>(size.height));
        return 1;
    }
    if (result != 0) {
        // Results without a wording of their own, such as GROB_REFUSED and IMAGE_NO_MEMORY, share
        // the last text.
        const char* why = result == GROB_NOT_OPENED ? "no such file"
                          : result == GROB_UNREADABLE ? "cannot be read"
                                                      : "cannot be read as an image";
        std::fprintf(stderr, "veldor: %s: %s\n", a.in, why);
        return 1;
    }
    std::string bytes;
    if (is_png_name(a.out)) {
        std::vector<uint8_t> png;
        if (encode_png(size, cells.data(), a.scale != 0 ? static_cast<int>(a.scale) : 1, png)) {
            bytes.assign(png.begin(), png.end());
        }
    } else {
        bytes = grob_file_bytes(size, cells.data());
    }
    // Empty bytes stand for a failed encoding of either kind, and the test comes first so that the
    // output is not opened in that case.
    if (bytes.empty() || !write_output(a.out, bytes)) {
        std::fprintf(stderr, "veldor: %s: cannot be written\n", a.out);
        return 1;
    }
    return 0;
}
