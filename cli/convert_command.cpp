// The converter between the formats of the format table, run from the command line.
#include "cli/convert_command.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "cli/frames_convert.h"
#include "cli/grey_convert.h"
#include "cli/usage.h"
#include "device/clock.h"
#include "formats/c_array.h"
#include "formats/row_dither.h"
#include "formats/format_table.h"
#include "formats/grey_image.h"
#include "formats/grob_format.h"
#include "formats/grob_list.h"
#include "grobfile/image_files.h"
#include "grobfile/load_progress.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "services/process.h"

namespace {

// Turns one image file into another as the arguments ask. convert_main has parse_arguments fill an
// Arguments and check that its options agree, then hands it to convert, which picks the path:
// convert_grey when grey levels were given, else convert_frames, else convert_rows. On the last
// path OutputFile takes the rows, terminal_step goes along as the progress callback, and convert
// turns the result code into a message and an exit code. An OutputFile needs start, then its rows,
// then finish; destroyed without finish, it discards what was written.
constexpr long MAX_SCALE = 64;
constexpr double MAX_CONTRAST_PERCENT = 1000;

// Changes only the method and keeps ToneOptions' other defaults, so a conversion without --dither
// thresholds. The --grey checks rely on this: Threshold there means that --dither was not given.
ToneOptions threshold_tone() {
    ToneOptions tone;
    tone.method = DitherMethod::Threshold;
    return tone;
}

// The names are pointers into argv, not copies, so argv must outlive this. Zero or nullptr marks
// an option not given, which is why the ranges of --scale and --frames start at 1.
struct Arguments {
    const char* in = nullptr;
    const char* out = nullptr;
    const ImageFormat* written = nullptr;  // the output's format, by its extension
    ConvertOptions options;
    ToneOptions tone = threshold_tone();
    bool fitted = false, filled = false;
    long scale = 0;  // 0: not given
    bool hp49 = false;
    const char* layout = nullptr;  // --layout's value; nullptr: not given
    CArrayLayout c_layout = CArrayLayout::RowsMsbFirst;
    long frames = 0;  // --frames: the sheet cut into so many; 0: not given
    int grey = 0;     // --grey: the levels; 0: not given
    bool threshold = false;  // --threshold given
};

// The methods --dither names, Floyd-Steinberg when it names none.
struct MethodName {
    const char* name;
    DitherMethod method;
};
constexpr MethodName METHOD_NAMES[] = {{"floyd", DitherMethod::FloydSteinberg},
                                       {"atkinson", DitherMethod::Atkinson},
                                       {"bayer4", DitherMethod::Bayer4},
                                       {"bayer8", DitherMethod::Bayer8}};

// Gives nullptr both for a missing value and for a word that is no method, so that --dither can
// stand alone: in "--dither in.png out.png" the next word stays an input name.
const MethodName* method_named(const char* text) {
    if (text == nullptr) return nullptr;
    for (const MethodName& m : METHOD_NAMES)
        if (std::strcmp(text, m.name) == 0) return &m;
    return nullptr;
}

// Quotes the argument after the reason, as in "unknown option '--x'". The :: is needed, since this
// function hides the global one of the same name.
int usage_error(const char* reason, const char* argument = nullptr) {
    return ::usage_error(UsageOf::Convert, argument != nullptr ? std::string(reason) + " '" + argument + "'" : reason);
}

// A decimal number such as 50 or 37.5: digits with at most one point, nothing else (no
// sign, exponent, hexadecimal, infinity or NaN).
bool parse_number(const char* text, double& value) {
    // The scan comes first because strtod alone would also take leading blanks, signs, exponents,
    // hexadecimal and "inf". So ".5" and "5." pass, while "." has no digit and "1.2.3" has a
    // second point.
    int digits = 0, points = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            ++digits;
        } else if (*p == '.' && points == 0) {
            ++points;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    // Digits alone can still be too many for a double; strtod then sets errno, which is why it is
    // cleared before the call.
    return *end == '\0' && errno == 0 && std::isfinite(value);
}

// Reads a whole number that must end exactly at stop, by default the end of the text. With stop
// 'x', "131x64" gives 131 and leaves rest at "64". The value may be overwritten even when the
// result is false.
bool parse_whole(const char* text, long& value, char stop = '\0', const char** rest = nullptr) {
    // strtol would skip blanks and take a sign; asking for a digit first rules out both, and the
    // empty text too.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != stop) return false;
    if (rest != nullptr) *rest = end + 1;
    return true;
}

bool parse_box(const char* text, long& width, long& height) {
    const char* rest = nullptr;
    const char* x = std::strpbrk(text, "xX");
    if (x == nullptr) return false;
    // The order matters: the first parse_whole sets rest, which the second reads. "131x" fails
    // because rest is then empty, and "0x40" because its width is 0.
    return parse_whole(text, width, *x, &rest) && parse_whole(rest, height) && width >= 1 && height >= 1 &&
           width <= GROB_MAX_SIDE && height <= GROB_MAX_SIDE;
}

// Reads the arguments after "--convert"; returns 0, or the exit code of a usage error.
int parse_arguments(int argc, char** argv, Arguments& a) {
    // Starts after the program's name and "--convert". Options and file names may come in any
    // order, so checks that depend on the output's format wait until the loop is done.
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        // Only a look ahead, nullptr after the last argument. A branch that uses the value steps i
        // past it, or else it would be read again as a file name.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--dither") == 0) {
            const MethodName* named = method_named(value);
            a.tone.method = named != nullptr ? named->method : DitherMethod::FloydSteinberg;
            if (named != nullptr) ++i;
        } else if (std::strcmp(arg, "--invert") == 0) {
            a.tone.invert = true;
        } else if (std::strcmp(arg, "--threshold") == 0 || std::strcmp(arg, "--brightness") == 0) {
            double percent;
            if (value == nullptr || !parse_number(value, percent) || percent < 0 || percent > 100) {
                return usage_error((std::string(arg) + " needs a percentage from 0 to 100").c_str());
            }
            (std::strcmp(arg, "--threshold") == 0 ? a.tone.threshold_percent : a.tone.brightness_percent) = percent;
            if (std::strcmp(arg, "--threshold") == 0) a.threshold = true;
            ++i;
        } else if (std::strcmp(arg, "--contrast") == 0) {
            double percent;
            // No lower bound is tested, because parse_number takes no minus sign.
            if (value == nullptr || !parse_number(value, percent) || percent > MAX_CONTRAST_PERCENT) {
                return usage_error("--contrast needs a percentage from 0 to 1000");
            }
            a.tone.contrast_percent = percent;
            ++i;
        } else if (std::strcmp(arg, "--fit") == 0 || std::strcmp(arg, "--fill") == 0) {
            if (value == nullptr || !parse_box(value, a.options.fit_width, a.options.fit_height)) {
                return usage_error((std::string(arg) + " needs a box such as 131x64").c_str());
            }
            bool fill = std::strcmp(arg, "--fill") == 0;
            (fill ? a.filled : a.fitted) = true;
            // Both flags outlive the loop turn, so the clash is found in either order. Repeating
            // one of the two is allowed, and the later box wins.
            if (a.fitted && a.filled) return usage_error("--fit and --fill are one or the other");
            a.options.fill = fill;
            ++i;
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (value == nullptr || !parse_whole(value, a.scale) || a.scale < 1 || a.scale > MAX_SCALE) {
                return usage_error("--scale needs a whole number from 1 to 64");
            }
            ++i;
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (value == nullptr || !parse_whole(value, a.frames) || a.frames < 1 || a.frames > GROB_LIST_MAX_FRAMES) {
                return usage_error("--frames needs a whole number from 1 to 256");
            }
            ++i;
        } else if (std::strcmp(arg, "--grey") == 0) {
            // Unlike the other options with a value, this one may not be repeated; a nonzero level
            // tells that it was already read.
            if (a.grey != 0) return usage_error("given twice:", arg);
            a.grey = value != nullptr ? parse_grey_levels(value) : 0;
            if (a.grey == 0) return usage_error("--grey needs 2, 4 or 8 levels, not", value != nullptr ? value : "");
            ++i;
        } else if (std::strcmp(arg, "--hp49") == 0) {
            a.hp49 = true;
        } else if (std::strcmp(arg, "--layout") == 0) {
            if (value == nullptr || !c_array_layout_of_name(value, a.c_layout)) {
                return usage_error("--layout needs msb, lsb or pages");
            }
            a.layout = value;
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
    // One test covers both names: out is filled only once in is set, so a lone file name also ends
    // here.
    if (a.out == nullptr) return usage_error("an input and an output file are needed");
    a.written = writer_for_name(a.out);
    if (a.written == nullptr) {
        return usage_error(("the output must end in " + extension_list(FormatUse::Written, "", " or ") + ":").c_str(), a.out);
    }
    if (a.scale != 0 && (a.written->options & WRITE_SCALE) == 0) {
        return usage_error(("--scale is for a " + extension_list(FormatUse::Scaled, "", " or ") + " output").c_str());
    }
    if (a.hp49 && (a.written->options & WRITE_MODEL) == 0) {
        return usage_error(("--hp49 is for a " + extension_list(FormatUse::Modelled, "", " or ") + " output").c_str());
    }
    if (a.layout != nullptr && (a.written->options & WRITE_LAYOUT) == 0) {
        return usage_error(("--layout is for a " + extension_list(FormatUse::Laid, "", " or ") + " output").c_str());
    }
    if (a.grey != 0) {
        // The levels are always found by Floyd-Steinberg's diffusion; one-bit choices do not apply.
        if (a.frames != 0) return usage_error("--grey and --frames are one or the other");
        if (a.threshold) return usage_error("--threshold is for one bit: --grey quantises by Floyd-Steinberg");
        // Threshold is let through as the sign that no --dither was given, and Floyd-Steinberg
        // because a bare --dither means it; atkinson, bayer4 and bayer8 are refused.
        if (a.tone.method != DitherMethod::Threshold && a.tone.method != DitherMethod::FloydSteinberg) {
            return usage_error("--grey quantises by Floyd-Steinberg: --dither takes no other method with it");
        }
    }
    return 0;
}

// A long conversion on a terminal shows how far its reading has come on standard error,
// once it has run half a second; the line is wiped when done. A terminating signal (Ctrl+C)
// ends the conversion at the next row, and the program once what it began to write is gone.
struct TerminalProgress {
    bool to_terminal = false;
    uint32_t start_ticks = 0, shown_ticks = 0;
    // start_ticks and shown_ticks mean something only once their flag is set, since the clock may
    // read any value, 0 included.
    bool started = false, shown = false;
};

// Called with how far the reading has come; false asks for the conversion to stop. The signal is
// tested before to_terminal, so that stopping also works when standard error is redirected.
bool terminal_step(void* context, long done, long total) {
    if (process_stop_signal() != 0) return false;  // the conversion ends, then the program
    auto& p = *static_cast<TerminalProgress*>(context);
    if (!p.to_terminal) return true;
    uint32_t now = clock_ticks();
    if (!p.started) {
        p.started = true;
        p.start_ticks = now;
    }
    // Unsigned subtraction keeps the intervals right when the clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ticks. The first line waits for the delay, later ones for the update interval.
    if (now - p.start_ticks < PROGRESS_DELAY_TICKS || (p.shown && now - p.shown_ticks < PROGRESS_UPDATE_TICKS)) return true;
    p.shown = true;
    p.shown_ticks = now;
    // The return to the line's start lets each figure overwrite the last. The division is whole,
    // so 50 of 120 shows 41%, and a total of 0 shows 0% instead of dividing by it.
    std::fprintf(stderr, "\rveldor: %3ld%% read", total > 0 ? done * 100 / total : 0);
    return true;
}

// A result of the output's own: it could not be opened or begun.
constexpr int16_t OUTPUT_FAILED = -100;

// The output file, written a row at a time as the conversion makes them, through the same
// safe replacement as a save: a new file beside the old one, put in its place only once it
// is whole, and thrown away when the conversion fails.
class OutputFile final : public ConvertTarget {
public:
    // Opens nothing yet, so an input that fails to open leaves the output untouched. The name and
    // the format are not copied and must outlive the object; the options are.
    OutputFile(const char* name, const ImageFormat& format, const WriteOptions& options)
        : name_(name), format_(format), options_(options) {}

    ~OutputFile() override { discard(); }

    // Fails both when the file cannot be opened and when the format gives no writer. In the second
    // case file_ stays set, and discard or the destructor gets rid of it.
    int16_t start(long width, long height) override {
        file_ = dos_open(name_, "wb", NameMatch::Exact);
        if (file_ != nullptr) writer_ = format_.write(file_, width, height, options_);
        return writer_ != nullptr ? 0 : OUTPUT_FAILED;
    }

    void row(const uint8_t* bits) override { writer_->row(bits); }

    // Keeps nothing of what was written.
    void discard() {
        // The writer goes first because it was made on file_. Both members end up empty, so a
        // second call does nothing, as when the destructor follows a discard.
        writer_.reset();
        if (file_ != nullptr) dos_discard(std::exchange(file_, nullptr));
    }

    // After the last row: true when the whole file is in its place.
    bool finish() {
        // Needs a start that succeeded, since writer_ is used unchecked. file_ is emptied before
        // the file is closed or discarded, so the destructor cannot handle it a second time.
        bool made = writer_->finish();
        writer_.reset();
        FILE* file = std::exchange(file_, nullptr);
        if (!made) {
            dos_discard(file);
            return false;
        }
        return dos_close(file, Durability::Unsynced) == 0;
    }

private:
    const char* name_;
    const ImageFormat& format_;
    WriteOptions options_;
    FILE* file_ = nullptr;
    std::unique_ptr<RowWriter> writer_;
};

int cannot_be_written(const char* name) {
    std::fprintf(stderr, "veldor: %s: cannot be written\n", name);
    return 1;
}

// The conversion, once the arguments are read: the exit code.
int convert(const Arguments& a) {
    ImageFacts facts;
    long width = 0, height = 0;
    TerminalProgress shown;
    shown.to_terminal = ::isatty(STDERR_FILENO) == 1;
    ReadProgress progress = {&shown, terminal_step};
    WriteOptions options;
    if (a.scale != 0) options.scale = static_cast<int>(a.scale);
    if (a.hp49) options.model = CalculatorModel::Hp49;
    options.layout = a.c_layout;
    options.file_name = a.out;
    // The grey path takes file names instead of an open stream, so it branches off before the
    // input is opened here.
    if (a.grey != 0) {
        GreyReadOptions grey;
        grey.fit_width = a.options.fit_width;
        grey.fit_height = a.options.fit_height;
        grey.fill = a.options.fill;
        grey.brightness_percent = a.tone.brightness_percent;
        grey.contrast_percent = a.tone.contrast_percent;
        grey.invert = a.tone.invert;
        grey.progress = &progress;
        const int code = convert_grey(a.in, a.out, a.grey, *a.written, options, grey);
        if (shown.shown) std::fprintf(stderr, "\r                  \r");
        return code;
    }
    int16_t result;
    FILE* in = open_image_file(a.in, result, NameMatch::Exact);
    if (in != nullptr) {
        bool frames = false;
        // The code counts only when frames comes back true; otherwise the input stays open for
        // convert_rows.
        const int code = convert_frames(in, a.in, a.out, a.frames, *a.written, options, frames);
        if (frames) {
            dos_close(in);
            return code;
        }
    }
    OutputFile output(a.out, *a.written, options);
    if (in != nullptr) {
        result = convert_rows(in, a.options, a.tone, output, facts, width, height, &progress);
        dos_close(in);
    }
    // Blanks cover the progress line, so that a message after it starts on a clean line.
    if (shown.shown) std::fprintf(stderr, "\r                  \r");
    // The output is discarded before machine_check_stop because the program may end there, and
    // then the destructor would not run.
    if (result == IMAGE_CANCELLED) {
        output.discard();
        machine_check_stop();
    }
    if (result == OUTPUT_FAILED) return cannot_be_written(a.out);
    // width and height are the result's size, after any fitting; the IMAGE_NO_PIXELS message gives
    // the input's own size from facts.
    if (result == IMAGE_TOO_LARGE) {
        std::fprintf(stderr,
                     "veldor: %s: the result would be %ld x %ld, over an image's limits (%s); shrink it "
                     "with --fit, for instance --fit 131x64\n",
                     a.in, width, height, IMAGE_LIMITS_TEXT);
        return 1;
    }
    if (result == GROB_REFUSED && !facts.reason.empty()) {
        std::fprintf(stderr, "veldor: %s: %s\n", a.in, facts.reason.c_str());
        return 1;
    }
    if (result == IMAGE_NO_PIXELS) {
        std::fprintf(stderr, "veldor: %s: the image is %ld x %ld; an image is at least 1 x 1, at most %s\n", a.in,
                     facts.width, facts.height, IMAGE_LIMITS_TEXT);
        return 1;
    }
    // Also reached when the input did not open: result then still holds the code open_image_file
    // set.
    if (result != 0) {
        const char* why = result == GROB_NOT_OPENED ? "no such file"
                          : result == GROB_UNREADABLE ? "cannot be read"
                          : result == IMAGE_NO_MEMORY ? "not enough memory to read it"
                                                      : "cannot be read as an image";
        std::fprintf(stderr, "veldor: %s: %s\n", a.in, why);
        return 1;
    }
    return output.finish() ? 0 : cannot_be_written(a.out);
}

}  // namespace

bool parse_fit_box(const char* text, long& width, long& height) { return parse_box(text, width, height); }

// Compares the text, not a number, so "04" and "8 " give 0, as does any other count.
int parse_grey_levels(const char* text) {
    for (int levels : {2, 4, 8})
        if (std::strcmp(text, std::to_string(levels).c_str()) == 0) return levels;
    return 0;
}

// Compares whole words, so "--fit=131x64" is not matched. --grey is absent because the editor
// takes it as well.
bool is_convert_option(const char* argument) {
    for (const char* option : {"--threshold", "--dither", "--fit", "--fill", "--brightness", "--contrast", "--invert",
                               "--scale", "--hp49", "--layout", "--frames"})
        if (std::strcmp(argument, option) == 0) return true;
    return false;
}

int convert_main(int argc, char** argv) {
    // Memory that cannot be had anywhere in the conversion ends it with one line, and its
    // output, still a file beside the old one, is thrown away with the objects that hold it.
    try {
        Arguments a;
        if (int code = parse_arguments(argc, argv, a); code != 0) return code;
        return convert(a);
    } catch (const std::bad_alloc&) {
        std::fputs("veldor: not enough memory for the conversion\n", stderr);
        return 1;
    }
}
