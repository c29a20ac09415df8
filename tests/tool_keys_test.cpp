// The keyboard in every tool and pick: the arrows move the pointer a cell, Enter presses and
// then lets go the left button, Esc cancels.
#include <gtest/gtest.h>

#include "host/script_host.h"
#include "tests/test_support.h"

namespace {

const ScriptKey ENTER = plain_key('\r'), ESC = plain_key(27);
const ScriptKey UP = extended_key(0x48), DOWN = extended_key(0x50), LEFT = extended_key(0x4B),
                RIGHT = extended_key(0x4D);

// Each key a step of its own, as a user types them.
std::vector<ScriptStep> typed(const std::vector<ScriptKey>& pressed) {
    std::vector<ScriptStep> steps;
    for (const ScriptKey& key : pressed) steps.push_back(keys({key}, 3));
    return steps;
}

std::vector<ScriptKey> repeat(ScriptKey key, int times) { return std::vector<ScriptKey>(times, key); }

std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ToolKeys, EveryToolAndPickWorksWithTheArrowsAndTwoEnters) {
    struct Case {
        const char* what;
        std::vector<ScriptKey> pressed;
        std::deque<std::string> lines;
        std::vector<std::string> picture;  // the document from cell (9, 9), 8 x 6
    };
    // The pointer starts over cell (10, 10), at zoom 2.
    const std::vector<ScriptKey> corner = {ENTER};
    const std::vector<ScriptKey> across = repeat(RIGHT, 5) + repeat(DOWN, 3) + std::vector<ScriptKey>{ENTER};
    const Case cases[] = {
        {"a box", std::vector<ScriptKey>{plain_key('b')} + corner + across, {},
         {"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}},
        {"a line", std::vector<ScriptKey>{plain_key('l')} + corner + repeat(RIGHT, 3) + repeat(DOWN, 3) + std::vector<ScriptKey>{ENTER}, {},
         {"........", ".#......", "..#.....", "...#....", "....#...", "........"}},
        {"a fill of the whole clear image", {plain_key('f'), ENTER, ENTER}, {},
         {"########", "########", "########", "########", "########", "########"}},
        {"Esc in a pick with Enter held, then Enter paints", {plain_key('e'), ENTER, RIGHT, ESC, LEFT, ENTER}, {},
         {"........", ".#......", "........", "........", "........", "........"}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        script.steps = {at(20, 20, 0, 3)};
        script.steps = script.steps + typed(c.pressed) + keys({alt_x()}, 3) + keys({plain_key('y')});
        script.lines = c.lines;
        EXPECT_EQ(run_program(script), 0) << c.what;
        EXPECT_EQ(document_picture(9, 9, 8, 6), c.picture) << c.what;
    }
}

TEST(ToolKeys, ARegionPickedWithTheKeysSavesAndACopyIsPlacedWithThem) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    // A box from (10, 10) to (12, 11), saved as the region of those cells, then copied to (20, 10).
    // The pointer stays where each tool left it: the arrows on the canvas bring it back.
    script.steps = std::vector<ScriptStep>{at(20, 20, 0, 3)} +
                   typed({plain_key('b'), ENTER, RIGHT, RIGHT, DOWN, ENTER, LEFT, LEFT, UP}) +
                   typed({extended_key(0x3C), ENTER, RIGHT, RIGHT, RIGHT, DOWN, DOWN, ENTER}) +
                   typed({UP, UP, LEFT, LEFT, LEFT, plain_key('c'), ENTER, RIGHT, RIGHT, RIGHT, DOWN, DOWN, ENTER}) +
                   typed(repeat(RIGHT, 7) + repeat(UP, 2) + std::vector<ScriptKey>{ENTER, ENTER}) +
                   keys({alt_x()}, 3) + keys({plain_key('y')});
    script.lines = {"keys"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(read_file_bytes("keys.GRO"), HEADER + "3 2 7070");
    EXPECT_EQ(document_picture(10, 10, 13, 2), (std::vector<std::string>{"###.......###", "###.......###"}));
}

TEST(ToolKeys, AnArrowPastTheViewsEdgeScrollsTheViewACellAsThePensDo) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    // A 400 x 300 image; the pointer over cell (150, 10); the box tool; ten arrows to the right
    // reach the last cell and scroll the view 11 cells; five back and the box from there.
    script.steps = std::vector<ScriptStep>{keys({extended_key(0x17)}, 2), at(300, 20, 0, 3)} +
                   typed(std::vector<ScriptKey>{plain_key('b')} + repeat(RIGHT, 20) + repeat(LEFT, 5) +
                         std::vector<ScriptKey>{ENTER} + repeat(DOWN, 3) + repeat(LEFT, 5) +
                         std::vector<ScriptKey>{ENTER}) +
                   keys({alt_x()}, 3) + keys({plain_key('y')});
    script.lines = {"400x300"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(document_picture(159, 9, 8, 6),
              (std::vector<std::string>{"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}));
    EXPECT_EQ(document_picture(149, 9, 8, 1)[0], "........") << "nothing where the view began";
}

}  // namespace
