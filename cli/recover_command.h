// veldor --recover: the journals of editors that ended without saving, listed or written out.
#pragma once

// Runs "veldor --recover [FILE.GRO]" (argv[1] is "--recover"): without FILE, lists the
// journals and the kept ones, one a line (path, file name, size, time of the change);
// with FILE, writes the newest as FILE (".GRO" added to a name without a dot), never over
// an existing file, and removes it. Returns the exit code: 0 done, 1 when there is none
// or it cannot be written, 2 for a bad command line.
int recover_main(int argc, char** argv);
