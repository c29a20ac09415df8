// F1: the help lists every key the key map binds, pages with any key, and gives the canvas back.
#include <gtest/gtest.h>

#include "host/script_host.h"
#include "shell/commands.h"
#include "shell/help.h"
#include "shell/key_map.h"
#include "tests/test_support.h"

namespace {

// Runs whole scripted sessions and judges the help by what the host recorded, namely the waiting
// screens and the final framebuffer. Two tests skip the session and call the naming and
// line-building functions directly. The scripts take their page count from
// help_pages(key_commands()), so they lengthen with the key map. Each session starts with
// fresh_machine and ends with Alt+X, which only works once the help or prompt has been left.
const ScriptKey F1 = extended_key(0x3B);

std::vector<ScriptStep> click_at(int x, int y) { return {at(x, y, 1, 3), at(x, y, 0, 3)}; }

// Joins the recorded screens that carry the help's title, so one search covers all pages. The
// result is empty if the help never appeared, which the name prompt test relies on.
std::string help_screens() {
    std::string shown;
    for (const std::string& screen : script_waiting_screens())
        if (screen.find("Veldor help, page") != std::string::npos) shown += screen;
    return shown;
}

TEST(Help, EveryKeyTheKeyMapBindsAppearsOnTheHelpsPagesBesideWhatItDoes) {
    fresh_machine();
    ScratchDir dir;
    const int pages = static_cast<int>(help_pages(key_commands()).size());
    Script script;
    script.steps = {keys({F1}, 2)};
    // One space per page: the last one leaves the help, so that Alt+X reaches the canvas.
    for (int page = 0; page < pages; ++page) script.steps.push_back(keys({plain_key(' ')}));
    script.steps.push_back(at(300, 170, 0, 3));
    script.steps.push_back(keys({alt_x()}));
    ASSERT_EQ(run_program(script), 0);
    const std::string shown = help_screens();
    const std::string last = "Veldor help, page " + std::to_string(pages) + " of " + std::to_string(pages);
    ASSERT_NE(shown.find(last), std::string::npos) << shown.substr(0, 400);
    // Every key the dispatcher acts on, found by asking it about every key there is.
    int bound = 0;
    for (int code = 0; code < 256; ++code) {
        // Extended keys have code 0 and differ by scan; other codes are tried with scan 0 only.
        // That makes 256 + 255 = 511 keys.
        for (int scan = 0; scan < (code == 0 ? 256 : 1); ++scan) {
            KeyCode key = {static_cast<uint8_t>(code), static_cast<uint8_t>(scan)};
            const KeyCommand* command = command_for_key(key_commands(), key);
            if (command == nullptr) continue;
            ++bound;
            std::string line = key_names(*command);
            // Pads the names to the help's 22-column field: "E, Alt+E" has 8 characters and gets
            // 14 spaces. Names and description must therefore stand on the same line.
            line.resize(22, ' ');
            line += command->help;
            EXPECT_NE(shown.find(line), std::string::npos) << key_name(key) << ": " << command->help;
            EXPECT_NE(key_names(*command).find(key_name(key)), std::string::npos) << key_name(key);
        }
    }
    // Without this, a lookup that found no command would pass the loop unchecked.
    EXPECT_GT(bound, 0);
}

TEST(Help, EveryLineFitsTheTextScreensWidth) {
    fresh_machine();
    for (const std::string& line : help_lines(key_commands())) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Help, KeyNamesReadAsOnTheKeyboard) {
    EXPECT_EQ(key_name({'e', 0}), "E");
    EXPECT_EQ(key_name({0, 0x12}), "Alt+E");
    EXPECT_EQ(key_name({0x13, 0}), "Ctrl+S");
    EXPECT_EQ(key_name({0, 0x3B}), "F1");
    EXPECT_EQ(key_name({0, 0x86}), "F12");
    EXPECT_EQ(key_name({0, 0x2D}), "Alt+X");
    EXPECT_EQ(key_name({'\r', 0}), "Enter");
    const KeyCommand* erase = command_for_key(key_commands(), {'E', 0});
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(key_names(*erase), "E, Alt+E");
}

TEST(Help, EscOrTheLastPagesKeyGivesTheCanvasBackAsItWas) {
    auto canvas_after = [](std::vector<ScriptStep> during) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        script.steps = click_at(20, 20);
        script.steps.insert(script.steps.end(), during.begin(), during.end());
        // Puts the pointer back where the click left it, so that it cannot account for a
        // difference between framebuffers.
        script.steps.push_back(at(20, 20, 0, 3));
        script.steps.push_back(keys({alt_x()}));
        script.steps.push_back(keys({plain_key('y')}));
        EXPECT_EQ(run_program(script), 0);
        return framebuffer_copy();
    };
    const std::vector<uint8_t> untouched = canvas_after({});
    EXPECT_EQ(pixels_differing(canvas_after({keys({F1}, 2), keys({plain_key(27)})}), untouched), 0) << "Esc";
    fresh_machine();
    const int pages = static_cast<int>(help_pages(key_commands()).size());
    // F1 plus one key per page makes pages + 1 steps. Two are here already, so with 3 pages the
    // loop adds two.
    std::vector<ScriptStep> paging = {keys({F1}, 2), keys({extended_key(0x48)})};  // an extended key turns a page too
    while (static_cast<int>(paging.size()) < pages + 1) paging.push_back(keys({plain_key('q')}));
    EXPECT_EQ(pixels_differing(canvas_after(paging), untouched), 0) << "a key on each page";
}

TEST(Help, F1AtANamePromptDoesNothing) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    // F3 brings up the prompt. F1 and Enter come in one step, so F1 meets the prompt before Enter
    // ends it.
    script.steps = {keys({extended_key(0x3D)}, 2), keys({F1, plain_key('\r')}), at(300, 170, 0, 3), keys({alt_x()})};
    ASSERT_EQ(run_program(script), 0);
    EXPECT_EQ(help_screens(), "");
}

}  // namespace
