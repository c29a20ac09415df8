// The serial line of a command-line transfer: --line and --speed, else VELDOR_SERIAL and
// VELDOR_BAUD.
#pragma once
#include "cli/usage.h"
#include "services/kermit_line.h"

// Sets the line from the options given (nullptr: not given) and the environment. A refused
// option is a bad command line (2, with the mode's usage); a refused setting in the
// environment fails the transfer (1, with its reason). 0 when the line is set.
int serial_line_of_options(UsageOf which, const char* device, const char* speed, SerialLine& line);
