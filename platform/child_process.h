// A helper program run in its own session on a pseudo-terminal, watched without blocking.
#pragma once
#include <sys/types.h>

struct ChildProcess {
    pid_t pid = -1;
    int terminal_fd = -1;  // our side of the child's terminal: its output comes here
    bool running = false;
    int exit_status = -1;  // once ended: the exit code, or 128 + the signal that ended it
};

enum class ChildStart { Started, NotFound, Failed };

// Starts argv[0] (looked up on PATH) with argv, no shell, in a new session and process
// group whose controlling terminal is a fresh pseudo-terminal; stdin, stdout and stderr
// are that terminal. NotFound: there is no such program.
ChildStart child_start(ChildProcess& child, const char* const* argv);

// Waits up to wait_ms for output of the child (or its end, or a terminating signal) and reads
// what came, at most size bytes; returns the count (0 when nothing came). Notices the
// child's end: running becomes false and exit_status holds its result.
int child_read(ChildProcess& child, char* buffer, int size, int wait_ms);

// Ends the child's process group if it still runs (TERM, then KILL if it lingers), reaps
// it and closes its terminal.
void child_end(ChildProcess& child);

// Ends the process group of any child still running, at once (the program is ending).
void child_processes_discard();
