// Helper programs (Kermit, a printer command), each in its own session and process group,
// watched and ended without blocking the program.
#pragma once
#include <sys/types.h>

// How a child is joined to the program: on a fresh pseudo-terminal that is its controlling
// terminal and its three standard files (Kermit wants a terminal), or by pipes: one into
// its standard input, one out of its standard output and error.
enum class ChildLink { Terminal, Pipes };

struct ChildProcess {
    pid_t pid = -1;
    int output_fd = -1;   // the child's output comes here: its terminal, or the pipe's read end
    int input_fd = -1;    // its standard input: the terminal (output_fd), or the pipe's write end
    int end_fd = -1;      // readable once the child has ended (a pidfd), until it is reaped
    bool output_closed = false;  // the child's side of output_fd is gone
    bool running = false;
    int exit_status = -1;  // once ended: the exit code, or 128 + the signal that ended it
};

enum class ChildStart { Started, NotFound, Failed };

// How long an ended child may take to go after TERM before KILL ends it: C-Kermit catches
// TERM in the middle of a transfer and goes on, so this is kept short.
constexpr int CHILD_GRACE_MS = 100;

// Starts argv[0] (looked up on PATH) with argv, no shell, in a new session and process
// group, with PDEATHSIG set so that it ends should the program die, and no descriptor
// but its three standard ones and, when handed_fd is one (≥ 0), that one as its
// descriptor 3 (CHILD_HANDED_FD; the caller still owns and closes its own). Both ends our side keeps are non-blocking, and the output
// end and the child's end are watched by a sleeping host: it wakes when the child writes
// or ends, the moment it does. NotFound: there is no such program.
constexpr int CHILD_HANDED_FD = 3;
ChildStart child_start(ChildProcess& child, const char* const* argv, ChildLink link = ChildLink::Terminal,
                       int handed_fd = -1);

// Waits up to wait_ms for output of the child (or its end, or a terminating signal) and reads
// what came, at most size bytes; returns the count (0 when nothing came). Notices the
// child's end as it happens: running becomes false and exit_status holds its result.
int child_read(ChildProcess& child, char* buffer, int size, int wait_ms);

// Writes to the child's standard input without blocking: the count taken (0 when it
// takes nothing now), or -1 when it can take nothing more (it closed its input or ended).
long child_write(ChildProcess& child, const void* bytes, long count);

// Closes our end of a piped standard input: the child reads the end of its input.
void child_close_input(ChildProcess& child);

// Reaps the child if it has ended, without waiting; true while it still runs.
bool child_running(ChildProcess& child);

// Ends the child's process group if it still runs (TERM, then KILL after CHILD_GRACE_MS),
// reaps it and closes our ends.
void child_end(ChildProcess& child);

// Ends the process group of every child still running, at once (the program is ending).
void child_processes_discard();
