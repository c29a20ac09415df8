// Several pages at the end: the quit question over all of them, each changed page's journal
// after a kill and its recovery file after a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "grobfile/image_files.h"
#include "services/journal.h"
#include "services/process.h"
#include "shell/editor.h"
#include "tests/page_fixtures.h"
#include "tests/test_support.h"

namespace {
constexpr int POLLS_A_SECOND = 200;  // the script's clock: 5 ms a poll
}  // namespace

// The new page goes in after the current one, so the order is A, new, B. Two Ctrl+Page Down from
// the new page pass B and come round to A, which is therefore the page shown when Alt+X asks. S
// must then save the shown page and also one that is not shown.
TEST(PageEnds, TheQuitQuestionCountsTheChangedPagesAndSSavesEachInTurn) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    // A.GRO changed; a new page drawn on and never named; B.GRO as it was.
    Script script;
    // At zoom 2 a click at the screen pixel (20, 20) inks the image pixel (10, 10), and one at
    // (40, 40) inks (20, 20). The two pages are clicked in different places so that their files
    // can be told apart below.
    script.steps = click(20, 20) + press(CTRL_N) + click(40, 40) + press(CTRL_PGDN) + press(CTRL_PGDN) +
                   std::vector<ScriptStep>{at(300, 170, 0, HELD)} + press(alt_x()) + press(plain_key('s'));
    script.lines = {"", "NEW"};  // the new page's size, then its name when S saves it
    ASSERT_EQ(run_program(script, {"A.GRO", "B.GRO"}), 0);
    EXPECT_TRUE(screen_showed(" 2 images have changed since they were last saved. "));
    EXPECT_TRUE(screen_showed(" Press S to save them and quit. "));
    EXPECT_TRUE(screen_showed(" Quit anyway (Y/N)? "));
    Image a, made;
    ImageFacts facts;
    ASSERT_EQ(read_image_file("A.GRO", a, facts), 0);
    // Pixel (0, 0) is the mark A.GRO was written with and (10, 10) is the click, so the save kept
    // the old ink and added the new.
    EXPECT_TRUE(a.get(0, 0) && a.get(10, 10));
    ASSERT_EQ(read_image_file("NEW.GRO", made, facts), 0);
    EXPECT_TRUE(made.get(20, 20));
    // A's click must not turn up in the new page's file.
    EXPECT_FALSE(made.get(10, 10));
}

TEST(PageEnds, TheQuitQuestionAsksOnceForOneChangedPageAmongSeveralAsBefore) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    // The change is on B, the second page, with A unchanged. One changed page among two keeps the
    // singular wording, and the plural line must not appear at all.
    ASSERT_EQ(run_program(session(press(CTRL_PGDN) + click(20, 20)), {"A.GRO", "B.GRO"}), 0);
    EXPECT_TRUE(screen_showed(" The image has changed since it was last saved. "));
    EXPECT_TRUE(screen_showed(" Press S to save it and quit. "));
    EXPECT_FALSE(screen_showed("images have changed"));
}

namespace {

// SIGKILL cannot be caught, so no handler gets to write a recovery file; what survives is what the
// journals already hold on disk.
std::vector<ScriptStep> kill_step() {
    ScriptStep step;
    step.signal = SIGKILL;
    return {step};
}

// Called inside EXPECT_EXIT, which runs it in a child process: the signal ends the child, and the
// test goes on to look at the files it left behind.
void run_until_killed(const Script& script, const std::vector<std::string>& args) {
    process_start();
    run_program(script, args);
}

}  // namespace

TEST(PageEnds, AfterAKillEachChangedPagesJournalIsOfferedAndTheRestoredImagesOpenAsPages) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    // Both pages changed within the same second, so that their journals fall due together.
    Script killed;
    // The pointer rests off the canvas for 2 x 200 = 400 polls, two seconds of the script's clock,
    // so that both journals are written before the kill. C.GRO is opened but not touched, which is
    // why two journals are expected and not three.
    killed.steps = click(20, 20) + press(CTRL_PGDN) + click(40, 40) +
                   std::vector<ScriptStep>{at(300, 170, 0, 2 * POLLS_A_SECOND)} + kill_step();
    EXPECT_EXIT(run_until_killed(killed, {"A.GRO", "B.GRO", "C.GRO"}), testing::KilledBySignal(SIGKILL), "");
    std::vector<JournalEntry> found = journal_find_abandoned();
    EXPECT_EQ(found.size(), 2u) << "a journal for each changed page";
    // The entries are released before the restart, which has to find the same journals again to
    // offer them.
    for (const JournalEntry& entry : found) journal_release(entry);

    fresh_machine();
    Script restart;
    // The first two Y accept the two journals offered, and the last one answers the quit question,
    // since restored images count as changed. No image is named on the command line, so the two
    // pages can come from the journals alone.
    restart.steps = press(plain_key('y')) + press(plain_key('y')) + std::vector<ScriptStep>{at(300, 170, 0, HELD)} +
                    press(alt_x()) + press(plain_key('y'));
    ASSERT_EQ(run_program(restart), 0);
    ASSERT_EQ(test_editor().page_count(), 2u) << "each restored image a page";
    EXPECT_TRUE(screen_showed(" 2 images have changed since they were last saved. "));
    std::vector<std::string> restored;
    for (size_t i = 0; i < 2; ++i) {
        Page& page = page_at(i);
        // The page's name may carry a directory, so it is cut down to the file name before
        // comparing.
        const std::string file = std::filesystem::path(page.file().name).filename().string();
        restored.push_back(file + (page.document().get(10, 10) ? " 10,10" : "") +
                           (page.document().get(20, 20) ? " 20,20" : "") + " " + corner(page));
    }
    // The order in which the journals are offered is not part of the test, so the descriptions are
    // sorted. A's reads "A.GRO 10,10 #..": the file name, the click found, then its mark.
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string>{"A.GRO 10,10 #..", "B.GRO 20,20 .#."}));
    EXPECT_TRUE(journal_find_abandoned().empty()) << "Y at the quit question let both go";
}

TEST(PageEnds, ASignalWritesEachChangedPageToARecoveryFileOfItsOwn) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    ScriptStep term;
    term.signal = SIGTERM;
    term.polls = HELD;
    Script script;
    // Two Ctrl+Page Down go from A past B to C, so the unchanged page lies between the two changed
    // ones.
    script.steps = click(20, 20) + press(CTRL_PGDN) + press(CTRL_PGDN) + click(40, 40) + std::vector<ScriptStep>{term};
    // 143 is 128 + 15, the usual exit code for SIGTERM. The pattern is anchored at both ends, so a
    // third message, such as one for B, would fail it.
    EXPECT_EXIT(run_until_killed(script, {"A.GRO", "B.GRO", "C.GRO"}), testing::ExitedWithCode(143),
                "^Veldor: image saved as VELDOR-RECOVERED.GRO\nVeldor: image saved as VELDOR-RECOVERED-1.GRO\n$");
    Image first, second;
    ImageFacts facts;
    ASSERT_EQ(read_image_file("VELDOR-RECOVERED.GRO", first, facts), 0);
    ASSERT_EQ(read_image_file("VELDOR-RECOVERED-1.GRO", second, facts), 0);
    // The marks tell which page went into which file: (0, 0) is A's and (2, 0) is C's. The
    // recovery files are thus numbered by the changed pages in page order, and B takes no number.
    EXPECT_TRUE(first.get(0, 0) && first.get(10, 10)) << "the first page, A.GRO with its click";
    EXPECT_TRUE(second.get(2, 0) && second.get(20, 20)) << "the third page, C.GRO with its click";
    EXPECT_FALSE(std::filesystem::exists("VELDOR-RECOVERED-2.GRO")) << "the page left as it was writes nothing";
}
