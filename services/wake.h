// What ends a sleeping host's wait besides its display: the descriptors and deadlines of
// jobs under way (a print job's sink, a transfer's child process).
#pragma once
#include <poll.h>

// Adds a descriptor whose readiness for `events` (as poll(2) takes them) ends a host's
// sleep, or changes the events of one already watched.
void wake_watch_fd(int fd, short events);

// Stops watching a descriptor (before it is closed).
void wake_unwatch_fd(int fd);

// The next sleep ends by host time `due_ms` at the latest (a job's next progress update or
// its deadline); a time already past keeps the host from sleeping at all. Each deadline
// serves once: a job that keeps needing one sets it again on each pass.
void wake_due_at(unsigned due_ms);

// A deadline that stays until it is cleared, for work the program takes up in its own loop:
// a host may pump several times between two looks of that loop, and a deadline that served
// one sleep would let the next sleep without end. Once passed, it keeps the host awake
// until cleared. key tells one owner's deadline from another's; setting it again moves it.
void wake_standing_due_at(int key, unsigned due_ms);
void wake_standing_clear(int key);

// For hosts: copies the watched descriptors into fds (at most max) and returns how many.
int wake_pollfds(pollfd* fds, int max);

// For hosts: milliseconds from now_ms to the earliest deadline (0 when one has passed),
// or -1 when none is set.
int wake_timeout_ms(unsigned now_ms);

// For hosts, after a sleep: deadlines that have come are done with.
void wake_drop_passed(unsigned now_ms);

void wake_reset();
