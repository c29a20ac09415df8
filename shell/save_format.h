// The questions a save asks about the form of its file (the calculator a binary object is
// for, a C array's layout), after the name, and the form an existing file has.
#pragma once
#include "formats/image_format.h"

// Asks what the format of the name's extension needs to know, on the text screen: "For the HP
// 48 or the HP 49/50 (8/9)? " for a binary object, "Layout: rows MSB first, rows LSB first,
// or pages (R/L/P)? " for a C array; other formats ask nothing. The answer goes into
// options. False when the user left with Esc (nothing is to be saved).
bool ask_write_options(const char* name, WriteOptions& options);

// The options that write an existing file again as it is: the calculator a binary object's
// header names; the defaults for anything else.
WriteOptions write_options_of_file(const char* name);
