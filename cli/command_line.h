// The command line: the options that run without the editor, and the image to open.
#pragma once
#include <cstddef>
#include <vector>

// Returned by run_command_line when the editor itself is to start.
constexpr int START_EDITOR = -1;

// The images the editor opens at once at most, each a page.
constexpr size_t MOST_IMAGES_OPEN = 64;

// Handles the program's options (--help, --version) and runs the modes that need no window
// (--convert, --send): returns their exit code, 2 for an option it does not know or more
// than MOST_IMAGES_OPEN images; or START_EDITOR with the images to open, in their order, in
// image_names (none, one or more). Needs no display.
int run_command_line(int argc, char** argv, std::vector<const char*>& image_names);

// The same with the first of the images in *image_name (nullptr for none).
int run_command_line(int argc, char** argv, const char** image_name);
