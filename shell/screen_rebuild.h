// The two shell calls that commands below the shell make: the screen rebuild and the banner.
#pragma once

// Rebuilds the graphics screen from nothing: mode, grid, status bar, limits, pointer.
void reset_screen();

// The banner line the program prints before refusing to run.
void print_banner();
