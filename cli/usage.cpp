// How each command-line mode is called: the one text that --help and every usage error print.
#include "cli/usage.h"

#include <cstdio>

#include "pc/dos_files.h"

namespace {
// A row marked Everything belongs to no single mode and appears only in the full text.
struct ModeUsage {
    UsageOf mode;
    const char* lines;  // a second line goes on at the first one's indentation and more
};

// usage_text prints the rows in this order, so their order here is the order users see.
constexpr ModeUsage MODES[] = {
    {UsageOf::Everything, "veldor [IMAGE...]"},
    {UsageOf::Everything, "veldor --grey N IMAGE..."},
    {UsageOf::Convert, "veldor --convert IN OUT [--threshold P] [--dither [METHOD]] [--invert]\n"
                       "                            [--fit WxH | --fill WxH] [--brightness P] [--contrast P]\n"
                       "                            [--scale N] [--hp49] [--layout msb|lsb|pages] [--grey N]"},
    {UsageOf::Thumbnail, "veldor --thumbnail IN OUT [--size N]"},
    {UsageOf::Send, "veldor --send FILE [--line DEVICE] [--speed BAUD] [--as NAME] [--fit WxH]"},
    {UsageOf::Receive, "veldor --receive [--get NAME] [--line DEVICE] [--speed BAUD]"},
    {UsageOf::Recover, "veldor --recover [FILE.GRO]"},
    {UsageOf::Everything, "veldor --help | --version"},
};
}  // namespace

std::string usage_text(UsageOf which) {
    std::string text;
    for (const ModeUsage& m : MODES) {
        if (which != UsageOf::Everything && m.mode != which) continue;
        // The seven spaces are as wide as "Usage: ", which lines up the later rows; the text is
        // empty only before the first row that matches.
        text += text.empty() ? "Usage: " : "       ";
        text += m.lines;
        text += '\n';
    }
    return text;
}

// Works on its own copy, so the caller's string is unchanged, and edits it in place, so the length
// stays the same.
std::string showable(std::string text) {
    make_showable(text.data());
    return text;
}

void report(const char* first, const char* second) {
    std::fprintf(stderr, "veldor: %s\n", showable(std::string(first) + second).c_str());
}

// Prints the line as given; bad_arguments is the way in for text that must first be made showable.
// The return value lets a caller end with "return usage_error(...)".
int usage_error(UsageOf which, const std::string& line, bool point_to_help) {
    if (!line.empty()) std::fprintf(stderr, "veldor: %s\n", line.c_str());
    std::fputs(usage_text(which).c_str(), stderr);
    if (point_to_help) std::fputs("Try 'veldor --help' for more.\n", stderr);
    return 2;
}

int bad_arguments(UsageOf which, const char* why, const char* what) {
    return usage_error(which, showable(std::string(why) + what));
}

// The slot is tested for null before it is dereferenced, and a slot already filled means a
// repeated option. The next argument is taken as the value whatever it looks like, dashes
// included. With the option at i = 2, i becomes 3, and the caller's own ++i then moves on to 4.
int take_option_value(UsageOf which, const char** slot, int argc, char** argv, int& i) {
    const char* option = argv[i];
    if (slot == nullptr) return bad_arguments(which, "unknown argument: ", option);
    if (i + 1 >= argc) return bad_arguments(which, "a value is missing after ", option);
    if (*slot != nullptr) return bad_arguments(which, "given twice: ", option);
    *slot = argv[++i];
    return 0;
}
