// The converter: veldor --convert IN OUT [--threshold P] [--dither] [--fit WxH] [--invert] [--scale N].
#pragma once

// Reads a box such as "131x64" (each side 1 to 32,767), as --fit takes it. False for anything else.
bool parse_fit_box(const char* text, long& width, long& height);

// The levels of --grey's value: 2, 4 or 8, else 0.
int parse_grey_levels(const char* text);

// True for an option that only the converter takes, such as "--fit".
bool is_convert_option(const char* argument);

// The command: argv[1] is "--convert". Returns the exit code: 0 done, 1 a file could not be
// read or written, 2 bad arguments.
int convert_main(int argc, char** argv);

