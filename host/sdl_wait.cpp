// The SDL2 host's sleep: on the display connection, the signal self-pipe and the
// descriptors of jobs under way, with no timeout unless something is due.
#include <poll.h>

#include "pc/machine.h"
#include "services/process.h"
#include "host/sdl_host.h"
#include "services/wake.h"

namespace {

constexpr int MAX_WAKE_FDS = 16;

}  // namespace

// On X11 the connection's descriptor tells when something arrives; sleeping on it costs one
// system call where SDL's own wait pumps its queues each time. But a present's reply wait
// may already have taken events off the connection into the X library's or SDL's queue,
// where the descriptor no longer shows them: those are taken first, or a key could sit
// there until the next event arrives.
bool wait_for_event(SdlHost& h, int due_ms) {
    int timeout = earlier(due_ms, earlier(ms_to_cursor_blink(h), wake_timeout_ms(SDL_GetTicks())));
    if (h.display_fd < 0) {
        // Without the connection's descriptor, SDL's own wait, with a short timeout so that
        // signals and jobs are still seen.
        bool got = SDL_WaitEventTimeout(nullptr, earlier(timeout, 10)) != 0;
        wake_drop_passed(SDL_GetTicks());
        machine_check_stop();
        return got;
    }
    if (XEventsQueued(h.x11_display, QueuedAlready) > 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        return true;
    }
    pollfd fds[2 + MAX_WAKE_FDS] = {{h.display_fd, POLLIN, 0}, {process_wake_fd(), POLLIN, 0}};
    int count = 2 + wake_pollfds(fds + 2, MAX_WAKE_FDS);
    int ready = ::poll(fds, static_cast<nfds_t>(count), timeout);
    wake_drop_passed(SDL_GetTicks());
    machine_check_stop();
    return ready > 0 && (fds[0].revents & POLLIN) != 0;
}
