// The program's process on the host: its standard descriptors, and the signals that end it.
#pragma once

// Run first thing in main, before any file or connection is opened: descriptors 0, 1 and
// 2 that are closed are opened on /dev/null (so nothing else lands on them), SIGPIPE is
// ignored, and TERM, INT, HUP, QUIT, USR1, USR2 and ALRM are caught into a flag and a
// self-pipe (each then ends the program as TERM does, with its own exit status).
void process_start();

// The read end of the self-pipe: readable once a terminating signal has arrived, for a
// host that sleeps to wait on beside its display connection. -1 before process_start.
int process_wake_fd();

// The terminating signal that has arrived, or 0.
int process_stop_signal();
