// Files dropped on the window reach the program through the script's drop, all at once.
#include <gtest/gtest.h>

#include "platform/file_drop.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/script_host.h"

namespace {

void poll_mouse() {
    Regs r{};
    r.ax = 3;
    int33(r);
}

TEST(FileDrop, ADropWaitsWholeUntilTakenAndANewerOneReplacesAnUntakenOne) {
    machine_reset();
    Script script;
    script.steps = {{.polls = 1, .drop = {"/tmp/x.GRO"}},
                    {.polls = 1, .drop = {"/tmp/a.GRO", "/tmp/b.png", "/tmp/c"}},
                    {.polls = 1}};
    script_start(script);
    poll_mouse();
    EXPECT_TRUE(file_drop_pending());
    poll_mouse();
    std::string first;
    int others = -1;
    ASSERT_TRUE(file_drop_take(first, others));
    EXPECT_EQ(first, "/tmp/a.GRO");
    EXPECT_EQ(others, 2);
    EXPECT_FALSE(file_drop_take(first, others));

    script_start(script);
    poll_mouse();
    machine_reset();
    EXPECT_FALSE(file_drop_pending());
}

}  // namespace
