// The command line: the options that run without the editor, and the image to open.
#pragma once

// Returned by run_command_line when the editor itself is to start.
constexpr int START_EDITOR = -1;

// Handles the program's options (--help, --version) and runs the modes that need no window
// (--convert, --send): returns their exit code, 2 for an
// option it does not know; or START_EDITOR with the image to open in *image_name
// (nullptr for none). Needs no display.
int run_command_line(int argc, char** argv, const char** image_name);
