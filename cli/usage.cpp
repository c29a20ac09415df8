// How each command-line mode is called: the one text that --help and every usage error print.
#include "cli/usage.h"

namespace {
struct ModeUsage {
    UsageOf mode;
    const char* lines;  // a second line goes on at the first one's indentation and more
};

constexpr ModeUsage MODES[] = {
    {UsageOf::Everything, "veldor [IMAGE]"},
    {UsageOf::Convert, "veldor --convert IN OUT [--threshold P] [--dither] [--fit WxH] [--invert]\n"
                       "                            [--scale N]"},
    {UsageOf::Thumbnail, "veldor --thumbnail IN OUT [--size N]"},
    {UsageOf::Send, "veldor --send FILE [--line DEVICE] [--speed BAUD] [--as NAME]"},
    {UsageOf::Receive, "veldor --receive [--get NAME] [--line DEVICE] [--speed BAUD]"},
    {UsageOf::Recover, "veldor --recover [FILE.GRO]"},
    {UsageOf::Everything, "veldor --help | --version"},
};
}  // namespace

std::string usage_text(UsageOf which) {
    std::string text;
    for (const ModeUsage& m : MODES) {
        if (which != UsageOf::Everything && m.mode != which) continue;
        text += text.empty() ? "Usage: " : "       ";
        text += m.lines;
        text += '\n';
    }
    return text;
}
