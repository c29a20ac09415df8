// The driver's buttons brought back in line with the window system's: only a difference
// that lasts is made up, and a press only over the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/button_sync.h"

namespace {

struct Look {
    unsigned at_ms;
    int told, held;
    bool over;
    int release, press;  // what is made up at this look
};

}  // namespace

TEST(ButtonSync, MakesUpOnlyADifferenceThatLastsAndAPressOnlyOverTheWindow) {
    struct Case {
        const char* what;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"a release that never came",
         {{0, 1, 0, true, 0, 0}, {100, 1, 0, true, 0, 0}, {250, 1, 0, true, 1, 0}, {350, 0, 0, true, 0, 0}}},
        {"a release that came late, as events do",
         {{0, 1, 0, true, 0, 0}, {100, 0, 0, true, 0, 0}, {400, 0, 0, true, 0, 0}}},
        {"a press that never came, over the window",
         {{0, 0, 2, true, 0, 0}, {300, 0, 2, true, 0, 2}}},
        {"a press elsewhere, the pointer then over the window",
         {{0, 0, 4, false, 0, 0}, {300, 0, 4, false, 0, 0}, {400, 0, 4, true, 0, 0}, {700, 0, 4, true, 0, 4}}},
        {"a difference that changes starts again",
         {{0, 3, 1, true, 0, 0}, {200, 3, 0, true, 0, 0}, {400, 3, 0, true, 0, 0}, {450, 3, 0, true, 3, 0}}},
        {"in line all along", {{0, 5, 5, true, 0, 0}, {1000, 5, 5, true, 0, 0}}},
    };
    for (const Case& c : cases) {
        ButtonSync sync;
        for (const Look& look : c.looks) {
            ButtonFix fix = button_sync_look(sync, look.at_ms, look.told, look.held, look.over);
            EXPECT_EQ(fix.release, look.release) << c.what << " at " << look.at_ms;
            EXPECT_EQ(fix.press, look.press) << c.what << " at " << look.at_ms;
        }
    }
}
