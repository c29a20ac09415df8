// Several images at once through the keys: pages from the command line, turned round with
// the page keys, made, opened and closed, a block carried from one to another, and the
// quit question and the journals over all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "grobfile/image_files.h"
#include "pc/machine.h"
#include "services/journal.h"
#include "services/process.h"
#include "shell/editor.h"
#include "shell/grob_dialogs.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {

const ScriptKey CTRL_PGDN = extended_key(0x76);
const ScriptKey CTRL_PGUP = extended_key(0x84);
const ScriptKey CTRL_TAB = extended_key(0x94);
const ScriptKey SHIFT_TAB = extended_key(0x0F);
const ScriptKey CTRL_N = plain_key(0x0E);
const ScriptKey CTRL_O = plain_key(0x0F);
const ScriptKey CTRL_W = plain_key(0x17);
const ScriptKey CTRL_Z = plain_key(0x1A);
const ScriptKey ESC = plain_key(27);

constexpr int POLLS_A_SECOND = 200;  // the script's clock: 5 ms a poll

std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, HELD)}; }

constexpr int FILE_WIDTH = 40, FILE_HEIGHT = 30;

// Writes a GROB file of FILE_WIDTH x FILE_HEIGHT (or the rows' size, when larger) with the
// rows drawn at its top-left.
void write_picture(const char* name, const std::vector<std::string>& rows) {
    Image image;
    const Image drawn = image_of_picture(rows);
    ASSERT_TRUE(image.create(std::max(FILE_WIDTH, drawn.width()), std::max(FILE_HEIGHT, drawn.height())));
    image.paste(drawn, 0, 0);
    ASSERT_TRUE(write_image_file(name, image));
}

// Three files of one mark each, told apart by where the mark is.
void write_three_files() {
    write_picture("A.GRO", {"#.."});
    write_picture("B.GRO", {".#."});
    write_picture("C.GRO", {"..#"});
}

// What the page's image holds in its top-left corner: which of the three files it is.
std::string corner(Page& page) {
    std::string row;
    for (int x = 0; x < 3; ++x) row += page.document().get(x, 0) ? '#' : '.';
    return row;
}

Page& page_at(size_t index) { return test_editor().page_at(index); }

}  // namespace

TEST(PageKeys, TheImagesNamedOnTheCommandLineOpenAsPagesInTheirOrderTheFirstShown) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    ASSERT_EQ(run_program(session({}), {"A.GRO", "B.GRO", "C.GRO"}), 0);
    ASSERT_EQ(test_editor().page_count(), 3u);
    EXPECT_EQ(corner(page_at(0)), "#..");
    EXPECT_EQ(corner(page_at(1)), ".#.");
    EXPECT_EQ(corner(page_at(2)), "..#");
    EXPECT_EQ(page_at(2).file().name, "C.GRO");
    EXPECT_EQ(test_editor().current_index(), 0u);
    EXPECT_EQ(cell_picture(0, 0, 3, 1)[0], "#..") << "the first is shown";
    EXPECT_EQ(script_window_title(), "A.GRO - 40 x 30 - zoom 2 - page 1 of 3 - Veldor");
}

TEST(PageKeys, ANameThatCannotBeOpenedEndsTheStartWithItsMessageAndNoWindow) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    std::string out;
    EXPECT_EQ(run_program(session({}), {"A.GRO", "MISSING.GRO", "C.GRO"}, &out), 1);
    EXPECT_NE(out.find("Error: MISSING.GRO not found"), std::string::npos) << out;
    EXPECT_FALSE(script_window_opened());
}

TEST(PageKeys, ThePageKeysGoRoundEachPageShownWithItsViewWhereItWasLeft) {
    struct Case {
        const char* what;
        std::vector<ScriptKey> keys;
        size_t shown;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Page Down", {CTRL_PGDN}, 1},
        {"Ctrl+Tab twice", {CTRL_TAB, CTRL_TAB}, 2},
        {"Ctrl+Page Down past the last page", {CTRL_PGDN, CTRL_PGDN, CTRL_PGDN}, 0},
        {"Ctrl+Page Up from the first page", {CTRL_PGUP}, 2},
        {"Shift+Tab (Ctrl+Shift+Tab) after Ctrl+Tab", {CTRL_TAB, SHIFT_TAB}, 0},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_three_files();
        std::vector<ScriptStep> steps;
        for (ScriptKey key : c.keys) steps = steps + press(key);
        ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO", "C.GRO"}), 0) << c.what;
        EXPECT_EQ(test_editor().current_index(), c.shown) << c.what;
        EXPECT_EQ(cell_picture(0, 0, 3, 1)[0], corner(page_at(c.shown))) << c.what << ": the canvas shows it";
        EXPECT_NE(script_window_title().find("page " + std::to_string(c.shown + 1) + " of 3"), std::string::npos)
            << c.what << ": " << script_window_title();
    }
    // The second page zoomed in and scrolled, then left and come back to: as it was left,
    // while the first kept its own zoom.
    fresh_machine();
    ScratchDir dir;
    write_picture("TALL.GRO", std::vector<std::string>(300, "."));
    write_three_files();
    const std::vector<ScriptStep> steps = press(CTRL_PGDN) + press(plain_key('+')) + press(extended_key(0x51)) +
                                          press(CTRL_PGUP) + press(CTRL_PGDN);
    ASSERT_EQ(run_program(session(steps), {"A.GRO", "TALL.GRO"}), 0);
    EXPECT_EQ(page_at(1).view().zoom(), 3);
    EXPECT_GT(page_at(1).view().origin_y(), 0);
    EXPECT_EQ(page_at(0).view().zoom(), 2);
    EXPECT_EQ(current_page().view().zoom(), 3);
}

TEST(PageKeys, ACopiedBlockCarriedToAnotherPageDropsThereAndLeavesItsSourceAsItWas) {
    fresh_machine();
    ScratchDir dir;
    write_picture("A.GRO", {"##", "##"});
    write_picture("B.GRO", {"."});
    const std::vector<ScriptStep> steps =
        press(plain_key('c')) + drag(0, 0, 4, 4) + at(40, 40, 0, HELD) + press(CTRL_PGDN) + click(40, 40);
    ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO"}), 0);
    EXPECT_EQ(test_editor().current_index(), 1u);
    EXPECT_EQ(cell_picture(19, 19, 4, 4), (std::vector<std::string>{"....", ".##.", ".##.", "...."}))
        << "dropped on the page shown";
    EXPECT_EQ(picture_of(page_at(1).document().image().copy(Rect{19, 19, 4, 4})),
              (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
    EXPECT_EQ(undo_steps(page_at(1)), 1);
    EXPECT_EQ(picture_of(page_at(0).document().image().copy(Rect{0, 0, 3, 3})),
              (std::vector<std::string>{"##.", "##.", "..."}));
    EXPECT_EQ(undo_steps(page_at(0)), 0) << "nothing happened to the source page";
    EXPECT_FALSE(image_changed(page_at(0)));
}

TEST(PageKeys, AMoveAcrossPagesClearsItsSourceOnItsOwnPageAndEachPagesUndoTakesBackItsOwnPart) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> after_drop;
        bool source_clear;
        bool block_dropped;
    };
    const std::vector<Case> cases = {
        {"after the drop", {}, true, true},
        {"Ctrl+Z on the page it dropped on", press(CTRL_Z), true, false},
        {"then Ctrl+Z on the source's page", press(CTRL_Z) + press(CTRL_PGUP) + press(CTRL_Z), false, false},
        {"Ctrl+Z on the source's page alone", press(CTRL_PGUP) + press(CTRL_Z), false, true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_picture("A.GRO", {"##", "##"});
        write_picture("B.GRO", {"..", ".#"});
        const std::vector<ScriptStep> steps =
            press(plain_key('m')) + drag(0, 0, 4, 4) + at(40, 40, 0, HELD) + press(CTRL_TAB) + click(40, 40) + c.after_drop;
        ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO"}), 0) << c.what;
        EXPECT_EQ(page_at(0).document().image().is_clear(), c.source_clear) << c.what;
        EXPECT_EQ(page_at(1).document().get(20, 20) && page_at(1).document().get(21, 21), c.block_dropped) << c.what;
        EXPECT_TRUE(page_at(1).document().get(1, 1) && !page_at(1).document().get(0, 0)) << c.what;
        EXPECT_EQ(cell_picture(0, 0, 2, 2), document_picture(0, 0, 2, 2)) << c.what << ": the canvas shows the page";
    }
}

TEST(PageKeys, EscAfterABlockWasCarriedLeavesBothPagesAsTheyWere) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> lift;  // the block taken off the first page
    };
    const std::vector<Case> cases = {
        {"a move", press(plain_key('m')) + drag(0, 0, 4, 4)},
        {"the ink lifted by W", press(plain_key('w')) + click(0, 0)},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_picture("A.GRO", {"##", "##"});
        write_picture("B.GRO", {".#."});
        const std::vector<ScriptStep> steps =
            c.lift + at(40, 40, 0, HELD) + press(CTRL_PGDN) + at(50, 50, 0, HELD) + press(ESC);
        ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO"}), 0) << c.what;
        EXPECT_EQ(test_editor().current_index(), 1u) << c.what;
        EXPECT_EQ(picture_of(page_at(0).document().image().copy(Rect{0, 0, 3, 3})),
                  (std::vector<std::string>{"##.", "##.", "..."}))
            << c.what;
        EXPECT_FALSE(image_changed(page_at(0))) << c.what;
        EXPECT_FALSE(image_changed(page_at(1))) << c.what;
        EXPECT_EQ(cell_picture(0, 0, 3, 1)[0], ".#.") << c.what << ": the second page shown, as it was";
    }
}

TEST(PageKeys, CtrlNAsksTheSizeAndAddsAClearPageAfterTheCurrentOneShown) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> answer;
        std::deque<std::string> lines;
        size_t pages;
        int width, height;  // of the page after the first
    };
    const std::vector<Case> cases = {
        {"an empty answer", {}, {""}, 3, 159, 93},
        {"a size", {}, {"131x64"}, 3, 131, 64},
        {"Esc", press(ESC), {}, 2, 0, 0},
        {"no size", press(plain_key(' ')), {"big"}, 2, 0, 0},
        {"a size beyond the limits", press(plain_key(' ')), {"5000x10"}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_three_files();
        const std::vector<ScriptStep> steps = press(CTRL_N) + c.answer + std::vector<ScriptStep>{at(300, 170, 0, HELD)};
        ASSERT_EQ(run_program(session(steps, c.lines), {"A.GRO", "B.GRO"}), 0) << c.what;
        ASSERT_EQ(test_editor().page_count(), c.pages) << c.what;
        EXPECT_EQ(test_editor().current_index(), c.pages == 3 ? 1u : 0u) << c.what;
        if (c.pages == 2) {
            EXPECT_EQ(corner(page_at(1)), ".#.") << c.what << ": no page was added";
            EXPECT_EQ(screen_showed("ERROR - Image NOT made!"), c.answer.size() == 1 && !c.lines.empty()) << c.what;
        } else {
            EXPECT_EQ(page_at(1).document().width(), c.width) << c.what;
            EXPECT_EQ(page_at(1).document().height(), c.height) << c.what;
            EXPECT_TRUE(page_at(1).document().image().is_clear()) << c.what;
            EXPECT_FALSE(image_changed(page_at(1))) << c.what << ": a new page has nothing to lose";
            EXPECT_EQ(corner(page_at(2)), ".#.") << c.what << ": B comes after it";
        }
    }
}

TEST(PageKeys, CtrlOOpensAnImageIntoANewPageThroughF3sDialog) {
    struct Case {
        const char* what;
        std::string name;
        size_t pages;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"an image", "C", 2, nullptr},
        {"a name that is not there", "NONE", 1, "ERROR - File NOT found!"},
        {"an empty name", "", 1, nullptr},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_three_files();
        ASSERT_EQ(run_program(session(press(CTRL_O) + press(plain_key(' ')), {c.name}), {"A.GRO"}), 0) << c.what;
        ASSERT_EQ(test_editor().page_count(), c.pages) << c.what;
        EXPECT_EQ(corner(page_at(0)), "#..") << c.what << ": the page shown before is as it was";
        if (c.message != nullptr) {
            EXPECT_TRUE(screen_showed(c.message)) << c.what;
        }
        if (c.pages == 2) {
            EXPECT_EQ(corner(page_at(1)), "..#") << c.what;
            EXPECT_EQ(page_at(1).file().name, "C.GRO") << c.what;
            EXPECT_EQ(test_editor().current_index(), 1u) << c.what;
            EXPECT_FALSE(image_changed(page_at(1))) << c.what;
            EXPECT_EQ(script_window_title(), "C.GRO - 40 x 30 - zoom 2 - page 2 of 2 - Veldor") << c.what;
        }
    }
}

TEST(PageKeys, CtrlWClosesThePageAskingFirstWhenItHasChanged) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> before;  // on the second of two pages, A.GRO and B.GRO
        std::vector<ScriptStep> answer;
        std::deque<std::string> lines;
        size_t pages_after;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"an unchanged page", {}, {}, {}, 1, false},
        {"a changed page, N", click(40, 40), press(plain_key('n')), {}, 2, true},
        {"a changed page, Y", click(40, 40), press(plain_key('y')), {}, 1, true},
        {"a changed page, S", click(40, 40), press(plain_key('s')), {}, 1, true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_three_files();
        const std::vector<ScriptStep> steps = press(CTRL_PGDN) + c.before + press(CTRL_W) + c.answer;
        ASSERT_EQ(run_program(session(steps, c.lines), {"A.GRO", "B.GRO"}), 0) << c.what;
        EXPECT_EQ(screen_showed(" The image has changed since it was last saved. "), c.asked) << c.what;
        if (c.asked) {
            EXPECT_TRUE(screen_showed(" Press S to save it and close. ")) << c.what;
            EXPECT_TRUE(screen_showed(" Close anyway (Y/N)? ")) << c.what;
        }
        ASSERT_EQ(test_editor().page_count(), c.pages_after) << c.what;
        EXPECT_EQ(corner(page_at(0)), "#..") << c.what;
        if (c.pages_after == 1) {
            EXPECT_EQ(cell_picture(0, 0, 3, 1)[0], "#..") << c.what << ": the page before is shown";
        }
    }
    // S saved the page into its file before it closed.
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    ASSERT_EQ(run_program(session(press(CTRL_PGDN) + click(40, 40) + press(CTRL_W) + press(plain_key('s'))),
                          {"A.GRO", "B.GRO"}),
              0);
    Image saved;
    ImageFacts facts;
    ASSERT_EQ(read_image_file("B.GRO", saved, facts), 0);
    EXPECT_TRUE(saved.get(20, 20) && saved.get(1, 0));
}

TEST(PageKeys, ClosingTheLastPageLeavesOneClearPageOfTheDefaultSize) {
    fresh_machine();
    ScratchDir dir;
    write_picture("WIDE.GRO", {std::string(300, '#')});
    ASSERT_EQ(run_program(session(click(20, 20) + press(CTRL_W) + press(plain_key('y'))), {"WIDE.GRO"}), 0);
    ASSERT_EQ(test_editor().page_count(), 1u);
    EXPECT_EQ(current_page().document().width(), 159);
    EXPECT_EQ(current_page().document().height(), 93);
    EXPECT_TRUE(current_page().document().image().is_clear());
    EXPECT_TRUE(current_page().file().name.empty());
    EXPECT_EQ(script_window_title(), "159 x 93 - zoom 2 - Veldor");
}

TEST(PageKeys, SixtyFourPagesAreTheMostAndCtrlNSaysSo) {
    fresh_machine();
    ScratchDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i) names.push_back("A.GRO");
    write_three_files();
    ASSERT_EQ(run_program(session(press(CTRL_N) + press(plain_key(' '))), names), 0);
    EXPECT_EQ(test_editor().page_count(), 64u);
    EXPECT_TRUE(screen_showed("At most 64 images are open at once."));
    fresh_machine();
    names.push_back("A.GRO");
    std::string out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(session({}), names, &out), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("at most 64 images are open at once, not 65"),
              std::string::npos);
    EXPECT_FALSE(script_window_opened());
}

TEST(PageKeys, TheQuitQuestionCountsTheChangedPagesAndSSavesEachInTurn) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    // A.GRO changed; a new page drawn on and never named; B.GRO as it was.
    Script script;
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
    EXPECT_TRUE(a.get(0, 0) && a.get(10, 10));
    ASSERT_EQ(read_image_file("NEW.GRO", made, facts), 0);
    EXPECT_TRUE(made.get(20, 20));
    EXPECT_FALSE(made.get(10, 10));
}

TEST(PageKeys, TheQuitQuestionAsksOnceForOneChangedPageAmongSeveralAsBefore) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    ASSERT_EQ(run_program(session(press(CTRL_PGDN) + click(20, 20)), {"A.GRO", "B.GRO"}), 0);
    EXPECT_TRUE(screen_showed(" The image has changed since it was last saved. "));
    EXPECT_TRUE(screen_showed(" Press S to save it and quit. "));
    EXPECT_FALSE(screen_showed("images have changed"));
}

namespace {

std::vector<ScriptStep> kill_step() {
    ScriptStep step;
    step.signal = SIGKILL;
    return {step};
}

void run_until_killed(const Script& script, const std::vector<std::string>& args) {
    process_start();
    run_program(script, args);
}

}  // namespace

TEST(PageKeys, AfterAKillEachChangedPagesJournalIsOfferedAndTheRestoredImagesOpenAsPages) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    // Both pages changed within the same second, so that their journals fall due together.
    Script killed;
    killed.steps = click(20, 20) + press(CTRL_PGDN) + click(40, 40) +
                   std::vector<ScriptStep>{at(300, 170, 0, 2 * POLLS_A_SECOND)} + kill_step();
    EXPECT_EXIT(run_until_killed(killed, {"A.GRO", "B.GRO", "C.GRO"}), testing::KilledBySignal(SIGKILL), "");
    std::vector<JournalEntry> found = journal_find_abandoned();
    EXPECT_EQ(found.size(), 2u) << "a journal for each changed page";
    for (const JournalEntry& entry : found) journal_release(entry);

    fresh_machine();
    Script restart;
    restart.steps = press(plain_key('y')) + press(plain_key('y')) + std::vector<ScriptStep>{at(300, 170, 0, HELD)} +
                    press(alt_x()) + press(plain_key('y'));
    ASSERT_EQ(run_program(restart), 0);
    ASSERT_EQ(test_editor().page_count(), 2u) << "each restored image a page";
    EXPECT_TRUE(screen_showed(" 2 images have changed since they were last saved. "));
    std::vector<std::string> restored;
    for (size_t i = 0; i < 2; ++i) {
        Page& page = page_at(i);
        const std::string file = std::filesystem::path(page.file().name).filename().string();
        restored.push_back(file + (page.document().get(10, 10) ? " 10,10" : "") +
                           (page.document().get(20, 20) ? " 20,20" : "") + " " + corner(page));
    }
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string>{"A.GRO 10,10 #..", "B.GRO 20,20 .#."}));
    EXPECT_TRUE(journal_find_abandoned().empty()) << "Y at the quit question let both go";
}

TEST(PageKeys, ASignalWritesEachChangedPageToARecoveryFileOfItsOwn) {
    fresh_machine();
    ScratchDir dir;
    write_three_files();
    ScriptStep term;
    term.signal = SIGTERM;
    term.polls = HELD;
    Script script;
    script.steps = click(20, 20) + press(CTRL_PGDN) + press(CTRL_PGDN) + click(40, 40) + std::vector<ScriptStep>{term};
    EXPECT_EXIT(run_until_killed(script, {"A.GRO", "B.GRO", "C.GRO"}), testing::ExitedWithCode(143),
                "^Veldor: image saved as VELDOR-RECOVERED.GRO\nVeldor: image saved as VELDOR-RECOVERED-1.GRO\n$");
    Image first, second;
    ImageFacts facts;
    ASSERT_EQ(read_image_file("VELDOR-RECOVERED.GRO", first, facts), 0);
    ASSERT_EQ(read_image_file("VELDOR-RECOVERED-1.GRO", second, facts), 0);
    EXPECT_TRUE(first.get(0, 0) && first.get(10, 10)) << "the first page, A.GRO with its click";
    EXPECT_TRUE(second.get(2, 0) && second.get(20, 20)) << "the third page, C.GRO with its click";
    EXPECT_FALSE(std::filesystem::exists("VELDOR-RECOVERED-2.GRO")) << "the page left as it was writes nothing";
}
