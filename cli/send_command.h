// The command line's send: veldor --send FILE [--line DEVICE] [--speed BAUD] [--as NAME] [--fit WxH].
#pragma once

// Runs the send that the arguments ask for and returns its exit code (0 sent, 1 failed,
// 2 bad arguments); -1 when the first argument is none of the send's options.
int send_command_line(int argc, char** argv);
