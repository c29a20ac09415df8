// How each command-line mode is called: the one text that --help and every usage error print,
// and the lines the modes write on standard error.
#pragma once
#include <string>

enum class UsageOf { Everything, Convert, Thumbnail, Send, Receive, Recover };

// "Usage: " and the mode's lines (every mode's for Everything, the editor's first), each
// line ended with a line feed.
std::string usage_text(UsageOf which);

// The text with its control characters (a file name with a line feed) shown as "?".
std::string showable(std::string text);

// One line on standard error: "veldor: ", first and second, made showable so that the line
// stays one line.
void report(const char* first, const char* second = "");

// A bad command line, on standard error: "veldor: " and the line (none when it is empty), the
// mode's usage, and a pointer to --help when asked for. Returns 2, a bad command line's status.
int usage_error(UsageOf which, const std::string& line, bool point_to_help = false);

// A bad command line whose line is as report() writes it.
int bad_arguments(UsageOf which, const char* why, const char* what = "");

// Takes an option's value into the slot that the option names (nullptr: an unknown option),
// moving i past it. 0, or a bad command line (2) when the option is unknown, has no value or
// is given twice.
int take_option_value(UsageOf which, const char** slot, int argc, char** argv, int& i);
