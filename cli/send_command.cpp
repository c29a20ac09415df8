// Sending a GROB file to the calculator from the command line, without a window.
#include "cli/send_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/serial_options.h"
#include "cli/usage.h"
#include "formats/format_table.h"
#include "formats/grey_image.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "services/kermit_send.h"

namespace {

constexpr long LARGEST_FILE_BYTES = 8 << 20;  // far above the text of any GROB an Image holds
constexpr int PROGRESS_WAIT_MS = 100;

struct SendArguments {
    const char* file = nullptr;
    const char* line = nullptr;
    const char* speed = nullptr;
    const char* as = nullptr;
    const char* fit = nullptr;  // --fit's box, nullptr: the image as it is
};

int failed(const char* reason) {
    report(reason);
    return 1;
}

// The options that make a command line a send (--fit, which the converter also takes, only after one).
bool is_send_option(const char* argument) {
    return std::strcmp(argument, "--send") == 0 || std::strcmp(argument, "--line") == 0 ||
           std::strcmp(argument, "--speed") == 0 || std::strcmp(argument, "--as") == 0;
}

// The file's name without its folder and extension.
void default_name(const char* path, char* out, size_t size) {
    const char* base = std::strrchr(path, '/');
    base = base != nullptr ? base + 1 : path;
    std::snprintf(out, size, "%s", base);
    if (char* dot = std::strchr(out, '.')) *dot = '\0';
}

// Reads what is left of an open file, up to a bound far above any GROB.
bool read_rest(FILE* file, std::string& bytes) {
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.append(block, got);
        if (static_cast<long>(bytes.size()) > LARGEST_FILE_BYTES) return false;
    }
    return !std::ferror(file);
}

// The bytes to send from a file open at its start: a file the calculator takes as it is (a
// text GROB) unchanged, so that a file from a calculator arrives as it was (read whole first,
// so that one with junk among its digits is refused); any other (a binary object, a PNG), or
// any that a box shrinks, as the text GROB the converter makes of it.
int16_t bytes_to_send(FILE* file, const ConvertOptions& options, std::string& bytes, long& width, long& height) {
    Image image;
    ImageFacts facts;
    int16_t result = read_image_facts(file, facts);
    if (result != 0) return result;
    std::rewind(file);
    if (format_of_kind(facts.kind).sendable && options.fit_width == 0) {
        width = facts.width;
        height = facts.height;
        if (!Image::fits(width, height) && width > 0 && height > 0) return IMAGE_TOO_LARGE;
        result = read_image(file, image, facts);
        if (result != 0) return result;
        std::rewind(file);
        return read_rest(file, bytes) ? 0 : GROB_UNREADABLE;
    }
    result = convert_image(file, options, image, facts, width, height);
    if (result != 0) return result;
    Rect area = {0, 0, static_cast<int>(width), static_cast<int>(height)};
    return image_area_bytes(default_format(), image, area, WriteOptions{}, bytes) ? 0 : IMAGE_NO_MEMORY;
}

int send_file(const SendArguments& arguments) {
    char name[CALCULATOR_NAME_SIZE];
    char fallback[256];
    default_name(arguments.file, fallback, sizeof fallback);
    const char* wanted = arguments.as != nullptr ? arguments.as : fallback;
    if (!calculator_name(wanted, name)) {
        return bad_arguments(UsageOf::Send, "a name on the calculator is a letter, then letters and digits, 8 at most: ", wanted);
    }
    SerialLine line;
    if (int code = serial_line_of_options(UsageOf::Send, arguments.line, arguments.speed, line); code != 0) {
        return code;
    }
    ConvertOptions options;
    if (arguments.fit != nullptr && !parse_fit_box(arguments.fit, options.fit_width, options.fit_height)) {
        return bad_arguments(UsageOf::Send, "--fit needs a box such as 131x64, not ", arguments.fit);
    }
    long width = 0, height = 0;
    std::string bytes;
    int16_t read;
    if (FILE* file = open_image_file(arguments.file, read, NameMatch::Exact)) {
        read = bytes_to_send(file, options, bytes, width, height);
        dos_close(file);
    }
    if (read != 0) {
        char why[SEND_REASON_SIZE + 256];
        if (read == IMAGE_TOO_LARGE) {
            std::snprintf(why, sizeof why, "%.200s: the image is %ld x %ld, over an image's limits (%s); make it "
                          "smaller with veldor --convert IN OUT --fit 131x64", arguments.file, width, height,
                          IMAGE_LIMITS_TEXT);
        } else {
            std::snprintf(why, sizeof why, "%.200s: %s", arguments.file,
                          read == GROB_NOT_OPENED ? "no such file"
                          : read == GROB_UNREADABLE ? "cannot be read"
                          : read == IMAGE_NO_MEMORY ? "not enough memory to read it" : "cannot be read as an image");
        }
        return failed(why);
    }
    if (width > CALCULATOR_SCREEN_WIDTH || height > CALCULATOR_SCREEN_HEIGHT) {
        std::fprintf(stderr, "veldor: the image is %ld x %ld; the HP 48's screen is %d x %d (--fit %dx%d shrinks it)\n",
                     width, height, CALCULATOR_SCREEN_WIDTH, CALCULATOR_SCREEN_HEIGHT, CALCULATOR_SCREEN_WIDTH,
                     CALCULATOR_SCREEN_HEIGHT);
    }
    SendJob* job = new SendJob;
    if (!send_job_start(*job, bytes.data(), static_cast<long>(bytes.size()), name, line)) {
        int code = failed(job->reason);
        delete job;
        return code;
    }
    bool show_progress = ::isatty(STDERR_FILENO) == 1;
    long total = static_cast<long>(bytes.size());
    while (send_job_step(*job, PROGRESS_WAIT_MS)) {
        if (show_progress) std::fprintf(stderr, "\r   %5ld of %5ld bytes sent ", job->bytes_sent, total);
    }
    if (show_progress) std::fprintf(stderr, "\n");
    int code = 0;
    int16_t sent = send_job_finish(*job);
    machine_check_stop();  // a terminating signal ended the transfer: now it ends the program
    if (sent == 0) {
        std::printf("Sent %s (%ld x %ld) to %s.\n", name, width, height, line.device);
    } else {
        code = failed(job->reason);
    }
    delete job;
    return code;
}

}  // namespace

int send_command_line(int argc, char** argv) {
    if (argc < 2 || !is_send_option(argv[1])) return -1;
    SendArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        const char** slot = std::strcmp(option, "--send") == 0    ? &arguments.file
                            : std::strcmp(option, "--line") == 0  ? &arguments.line
                            : std::strcmp(option, "--speed") == 0 ? &arguments.speed
                            : std::strcmp(option, "--as") == 0    ? &arguments.as
                            : std::strcmp(option, "--fit") == 0   ? &arguments.fit
                                                                  : nullptr;
        if (int code = take_option_value(UsageOf::Send, slot, argc, argv, i); code != 0) return code;
    }
    if (arguments.file == nullptr) return bad_arguments(UsageOf::Send, "nothing to send: ", "--send FILE is missing");
    return send_file(arguments);
}
