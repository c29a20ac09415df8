// How each command-line mode is called: the one text that --help and every usage error print.
#pragma once
#include <string>

enum class UsageOf { Everything, Convert, Thumbnail, Send, Receive, Recover };

// "Usage: " and the mode's lines (every mode's for Everything, the editor's first), each
// line ended with a line feed.
std::string usage_text(UsageOf which);
