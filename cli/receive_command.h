// The command line's receive: veldor --receive [--get NAME] [--line DEVICE] [--speed BAUD].
#pragma once

// Runs the receive that the arguments ask for and returns its exit code (0 when a file
// arrived, 1 when none did, 2 for bad arguments); -1 when the first argument is not --receive.
int receive_command_line(int argc, char** argv);
