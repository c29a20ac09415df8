// What ends a sleeping host's wait: the descriptors and deadlines jobs register.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "services/wake.h"

TEST(Wake, TheEarliestDeadlineSetsTheTimeoutAndEachServesOnce) {
    machine_reset();
    EXPECT_EQ(wake_timeout_ms(1000), -1) << "nothing due: no timeout";
    wake_due_at(1300);
    wake_due_at(1100);
    EXPECT_EQ(wake_timeout_ms(1000), 100);
    EXPECT_EQ(wake_timeout_ms(1150), 0) << "a deadline passed keeps the host awake";
    wake_drop_passed(1150);
    EXPECT_EQ(wake_timeout_ms(1150), 150);
    wake_drop_passed(1300);
    EXPECT_EQ(wake_timeout_ms(1300), -1);
    // Across the wrap of the host clock.
    wake_due_at(5);
    EXPECT_EQ(wake_timeout_ms(0xFFFFFFF0u), 21);
    machine_reset();
    EXPECT_EQ(wake_timeout_ms(0), -1);
}

TEST(Wake, WatchedDescriptorsAreListedOnceEachUntilForgotten) {
    machine_reset();
    wake_watch_fd(7, POLLOUT);
    wake_watch_fd(9, POLLIN);
    wake_watch_fd(7, POLLIN);  // changes the events of the one already watched
    wake_watch_fd(-1, POLLIN);
    pollfd fds[4];
    ASSERT_EQ(wake_pollfds(fds, 4), 2);
    EXPECT_EQ(fds[0].fd, 7);
    EXPECT_EQ(fds[0].events, POLLIN);
    EXPECT_EQ(fds[1].fd, 9);
    EXPECT_EQ(wake_pollfds(fds, 1), 1) << "no more than the room given";
    wake_unwatch_fd(7);
    ASSERT_EQ(wake_pollfds(fds, 4), 1);
    EXPECT_EQ(fds[0].fd, 9);
    machine_reset();
    EXPECT_EQ(wake_pollfds(fds, 4), 0);
}
