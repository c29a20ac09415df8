// Files dropped on the window reach the program through the script's drop, all at once.
#include <gtest/gtest.h>

#include "pc/file_drop.h"
#include "pc/machine.h"
#include "pc/mouse_driver.h"
#include "host/script_host.h"

namespace {

// Checks files dropped on the window, first as a pending drop that is polled for and taken, then
// through whole runs of the program. The scripted host delivers a drop when its step is reached,
// and reading the mouse is what moves the script along. The first test therefore polls by hand,
// while the second lets run_program work through the steps. Each run is judged by the document's
// pixels, the window title and the text that was shown.
void poll_mouse() {
    Regs r{};
    // Function 3 of the mouse interrupt reads position and buttons. Each step in the first test
    // lasts one poll, so one call here moves on by one step.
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
    // The second drop arrives while the first is still untaken and replaces it, so x.GRO is never
    // handed out.
    poll_mouse();
    std::string first;
    int others = -1;
    ASSERT_TRUE(file_drop_take(first, others));
    EXPECT_EQ(first, "/tmp/a.GRO");
    // Counts the files besides the first: three were dropped, so 2.
    EXPECT_EQ(others, 2);
    EXPECT_FALSE(file_drop_take(first, others));

    script_start(script);
    poll_mouse();
    // A reset must also discard a drop that is still waiting, or it would open in the next
    // session.
    machine_reset();
    EXPECT_FALSE(file_drop_pending());
}

}  // namespace

#include "formats/grob_format.h"
#include "tests/test_support.h"

namespace {

// Goes through the program's own encoder, so the result can serve both as a file to open and as
// the exact bytes expected of a save.
std::string grob_of(int width, int height, const std::vector<std::pair<int, int>>& set) {
    Image image;
    EXPECT_TRUE(image.create(width, height));
    for (auto [x, y] : set) image.set(x, y, true);
    return grob_bytes(image);
}

ScriptStep drop_of(std::vector<std::string> paths) {
    ScriptStep step;
    step.drop = std::move(paths);
    step.polls = 3;
    return step;
}

TEST(FileDrop, ADroppedFileOpensAsF3WouldWithTheQuestionWhenTheImageHasChanged) {
    struct Case {
        const char* what;
        bool changed;
        std::vector<ScriptKey> answer;  // to the question, when it comes
        std::vector<std::string> dropped;
        bool opens;
        const char* message;  // shown on the text screen
    };
    // A case has keys only where something waits for them: the question about a changed image, or
    // a message that a space dismisses.
    const Case cases[] = {
        {"an unchanged image", false, {}, {"FROG.GRO"}, true, nullptr},
        {"a changed image, answered Y", true, {plain_key('y')}, {"FROG.GRO"}, true, nullptr},
        {"a changed image, answered N", true, {plain_key('n')}, {"FROG.GRO"}, false, nullptr},
        {"a changed image, saved first", true, {plain_key('s')}, {"FROG.GRO"}, true, nullptr},
        {"a file that is no image", false, {plain_key(' ')}, {"junk.GRO"}, false, "ERROR - File NOT loaded!"},
        {"three files", false, {plain_key(' ')}, {"FROG.GRO", "junk.GRO", "other.png"}, true,
         "2 more files dropped with it were not opened."},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("FROG.GRO", grob_of(131, 64, {{3, 2}}));
        write_file_bytes("junk.GRO", "no image");
        std::vector<std::string> paths;
        // Only the first path is opened, so it does not matter that other.png is never written.
        for (const std::string& name : c.dropped) paths.push_back(dir.file(name));
        Script script;
        // A press and release at (20, 20) sets document pixel (10, 10) at zoom 2, which makes the
        // image count as changed.
        if (c.changed) script.steps = {at(20, 20, 1, 3), at(20, 20, 0, 3)};
        script.steps.push_back(at(300, 170, 0, 3));
        script.steps.push_back(drop_of(paths));
        if (!c.answer.empty()) script.steps.push_back(keys(c.answer));
        script.steps.push_back(at(300, 170, 0, 3));
        script.steps.push_back(keys({alt_x()}));
        script.steps.push_back(keys({plain_key('y')}));
        script.lines = {"kept"};  // the name the save before opening asks for
        EXPECT_EQ(run_program(script), 0) << c.what;
        EXPECT_EQ(screen_showed("Open the dropped file anyway (Y/N)?"), c.changed) << c.what;
        // FROG.GRO has its one set pixel at (3, 2), where the page is otherwise clear, so this
        // pixel tells which image is in the document.
        EXPECT_EQ(document_picture(3, 2, 1, 1)[0], c.opens ? "#" : ".") << c.what;
        // The pen's own pixel survives only if it was drawn and the drop was then refused.
        // FROG.GRO is clear at this place.
        EXPECT_EQ(document_picture(10, 10, 1, 1)[0], c.changed && !c.opens ? "#" : ".") << c.what;
        EXPECT_EQ(script_window_title().starts_with("FROG.GRO - "), c.opens) << c.what << ": " << script_window_title();
        if (c.message != nullptr) {
            EXPECT_TRUE(screen_showed(c.message)) << c.what;
        }
        if (c.answer.size() == 1 && c.answer[0].ascii == 's') {
            // The name was typed without an extension and the save added .GRO. The file must hold
            // the page as it was before the drop replaced it: 159 x 93 with the pen's pixel.
            EXPECT_EQ(read_file_bytes("kept.GRO"), grob_of(159, 93, {{10, 10}})) << c.what;
        }
    }
}

}  // namespace
