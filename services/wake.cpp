// The descriptors and deadlines a sleeping host also waits on.
#include "services/wake.h"

#include <algorithm>
#include <vector>

namespace {
// Collects what may end a host's sleep in one WakeState shared by the whole program. Jobs add
// descriptors and deadlines; a host takes them through wake_pollfds and wake_timeout_ms, sleeps,
// then calls wake_drop_passed. That call removes one-time deadlines only, so a standing one that
// has passed keeps the timeout at 0 until its owner clears it. Nothing here locks the state.
struct Standing {
    int key;
    unsigned due_ms;
};

struct WakeState {
    std::vector<pollfd> fds;
    std::vector<unsigned> deadlines;
    std::vector<Standing> standing;
};
WakeState& wake() {
    static WakeState state;
    return state;
}

// Host times wrap around; a deadline counts as passed when it lies up to half the range behind.
bool passed(unsigned due_ms, unsigned now_ms) { return static_cast<int>(now_ms - due_ms) >= 0; }
}  // namespace

void wake_watch_fd(int fd, short events) {
    if (fd < 0) return;
    // One entry per descriptor: a second call replaces the events and does not add to them.
    for (pollfd& p : wake().fds) {
        if (p.fd == fd) {
            p.events = events;
            return;
        }
    }
    wake().fds.push_back(pollfd{fd, events, 0});
}

void wake_unwatch_fd(int fd) {
    std::erase_if(wake().fds, [fd](const pollfd& p) { return p.fd == fd; });
}

void wake_due_at(unsigned due_ms) { wake().deadlines.push_back(due_ms); }

void wake_standing_due_at(int key, unsigned due_ms) {
    for (Standing& s : wake().standing) {
        if (s.key == key) {
            s.due_ms = due_ms;
            return;
        }
    }
    wake().standing.push_back(Standing{key, due_ms});
}

void wake_standing_clear(int key) {
    std::erase_if(wake().standing, [key](const Standing& s) { return s.key == key; });
}

int wake_pollfds(pollfd* fds, int max) {
    int n = 0;
    for (const pollfd& p : wake().fds) {
        if (n == max) break;
        fds[n] = p;
        fds[n++].revents = 0;
    }
    return n;
}

int wake_timeout_ms(unsigned now_ms) {
    int timeout = -1;
    for (unsigned due : wake().deadlines) {
        // The subtraction is unsigned, so it holds across the wrap: due 4 at now 0xFFFFFFFE leaves
        // 6 ms.
        int left = passed(due, now_ms) ? 0 : static_cast<int>(due - now_ms);
        // A negative timeout means no deadline has been seen yet, so the first one is taken
        // whatever its length.
        if (timeout < 0 || left < timeout) timeout = left;
    }
    for (const Standing& s : wake().standing) {
        int left = passed(s.due_ms, now_ms) ? 0 : static_cast<int>(s.due_ms - now_ms);
        if (timeout < 0 || left < timeout) timeout = left;
    }
    return timeout;
}

void wake_drop_passed(unsigned now_ms) {
    std::erase_if(wake().deadlines, [now_ms](unsigned due) { return passed(due, now_ms); });
}

void wake_reset() { wake() = WakeState{}; }
