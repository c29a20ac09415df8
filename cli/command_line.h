// The command line: the options that run without the editor, and the image to open.
#pragma once
#include <cstddef>
#include <vector>

// Returned by run_command_line when the editor itself is to start.
constexpr int START_EDITOR = -1;

// The images the editor opens at once at most, each a page.
constexpr size_t MOST_IMAGES_OPEN = 64;

// What the editor starts with: the images to open, in their order, each a page, and the
// grey levels (2, 4 or 8) that --grey N asks them to be opened in (0: as they are).
struct EditorStart {
    std::vector<const char*> image_names;
    int grey_levels = 0;
};

// Handles the program's options (--help, --version) and runs the modes that need no window
// (--convert, --send): returns their exit code, 2 for an option it does not know, more
// than MOST_IMAGES_OPEN images, or a --grey without 2, 4 or 8 levels or without an image;
// or START_EDITOR with what the editor opens in
// start (no image, one or more). Needs no display.
int run_command_line(int argc, char** argv, EditorStart& start);

// The same with the images alone.
int run_command_line(int argc, char** argv, std::vector<const char*>& image_names);

// The same with the first of the images in *image_name (nullptr for none).
int run_command_line(int argc, char** argv, const char** image_name);
