// Several images at once through the keys: pages from the command line, turned round with
// the page keys, made, opened and closed, and a block carried from one to another.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "canvas/page.h"
#include "grobfile/image_files.h"
#include "shell/editor.h"
#include "shell/undo.h"
#include "tests/page_fixtures.h"
#include "tests/test_support.h"

// The three files differ in the place of their mark, so the corners prove the order of the pages.
// The editor keeps its pages after run_program returns, which is what lets these tests look into
// them afterwards.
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
    // The missing name stands between two good ones, so neither a good first image nor a good last
    // one rescues the start. The exit code is 1 and the message goes to standard output, whereas a
    // usage error gives 2.
    EXPECT_EQ(run_program(session({}), {"A.GRO", "MISSING.GRO", "C.GRO"}, &out), 1);
    EXPECT_NE(out.find("Error: MISSING.GRO not found"), std::string::npos) << out;
    EXPECT_FALSE(script_window_opened());
}

TEST(PageKeys, ThePageKeysGoRoundEachPageShownWithItsViewWhereItWasLeft) {
    struct Case {
        const char* what;
        std::vector<ScriptKey> keys;
        // Index of the page expected on the screen, counted from 0; the window title counts from
        // 1.
        size_t shown;
    };
    // With three pages the keys wrap at both ends: three steps forward from page 0 come back to 0,
    // and one step back from page 0 lands on 2.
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
        // The index alone would not show that the canvas was redrawn, so the cells on the screen
        // are compared with the mark of the page expected there.
        EXPECT_EQ(cell_picture(0, 0, 3, 1)[0], corner(page_at(c.shown))) << c.what << ": the canvas shows it";
        EXPECT_NE(script_window_title().find("page " + std::to_string(c.shown + 1) + " of 3"), std::string::npos)
            << c.what << ": " << script_window_title();
    }
    // The second page zoomed in and scrolled, then left and come back to: as it was left,
    // while the first kept its own zoom.
    fresh_machine();
    ScratchDir dir;
    // The 300 rows make a page of 40 x 300, which is 900 screen pixels high at zoom 3, so there is
    // room to scroll down.
    write_picture("TALL.GRO", std::vector<std::string>(300, "."));
    write_three_files();
    // On the second page, plus takes the zoom from 2 to 3 and Page Down (scan code 0x51) scrolls.
    // Going to the first page and back must then bring neither value back to its start.
    const std::vector<ScriptStep> steps = press(CTRL_PGDN) + press(plain_key('+')) + press(extended_key(0x51)) +
                                          press(CTRL_PGUP) + press(CTRL_PGDN);
    ASSERT_EQ(run_program(session(steps), {"A.GRO", "TALL.GRO"}), 0);
    EXPECT_EQ(page_at(1).view().zoom(), 3);
    EXPECT_GT(page_at(1).view().origin_y(), 0);
    EXPECT_EQ(page_at(0).view().zoom(), 2);
    EXPECT_EQ(current_page().view().zoom(), 3);
}

// The block is taken on A, the pointer moves while A is still shown, and the page changes with the
// block in hand. The click on B then drops it there, so the drop must be recorded on B and nothing
// on A.
TEST(PageKeys, ACopiedBlockCarriedToAnotherPageDropsThereAndLeavesItsSourceAsItWas) {
    fresh_machine();
    ScratchDir dir;
    write_picture("A.GRO", {"##", "##"});
    write_picture("B.GRO", {"."});
    // At zoom 2 the drag from (0, 0) to (4, 4) takes in the 2 x 2 ink of A, and the drop at (40,
    // 40) puts its top-left at the image pixel (20, 20).
    const std::vector<ScriptStep> steps =
        press(plain_key('c')) + drag(0, 0, 4, 4) + at(40, 40, 0, HELD) + press(CTRL_PGDN) + click(40, 40);
    ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO"}), 0);
    EXPECT_EQ(test_editor().current_index(), 1u);
    // The window starts at (19, 19), one pixel before the drop, so its clear border shows that the
    // ink has neither shifted nor spread. The same square is checked on the screen and then in the
    // document.
    EXPECT_EQ(cell_picture(19, 19, 4, 4), (std::vector<std::string>{"....", ".##.", ".##.", "...."}))
        << "dropped on the page shown";
    EXPECT_EQ(picture_of(page_at(1).document().image().copy(Rect{19, 19, 4, 4})),
              (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
    EXPECT_EQ(undo_steps(page_at(1)), 1);
    // The copy takes one row and one column more than the ink, so a stray pixel beside the source
    // would show too.
    EXPECT_EQ(picture_of(page_at(0).document().image().copy(Rect{0, 0, 3, 3})),
              (std::vector<std::string>{"##.", "##.", "..."}));
    EXPECT_EQ(undo_steps(page_at(0)), 0) << "nothing happened to the source page";
    EXPECT_FALSE(image_changed(page_at(0)));
}

TEST(PageKeys, AMoveAcrossPagesClearsItsSourceOnItsOwnPageAndEachPagesUndoTakesBackItsOwnPart) {
    // What is expected at the end: whether A, the source's page, is clear, and whether the block
    // lies on B.
    struct Case {
        const char* what;
        std::vector<ScriptStep> after_drop;
        bool source_clear;
        bool block_dropped;
    };
    // A move leaves one part on each page, the clearing on A and the drop on B, and Ctrl+Z takes
    // back the part of the page shown. In the third case both are undone and the ink is back on A
    // alone. In the last one only A's part is undone, so the ink is on both pages.
    const std::vector<Case> cases = {
        {"after the drop", {}, true, true},
        {"Ctrl+Z on the page it dropped on", press(CTRL_Z), true, false},
        {"then Ctrl+Z on the source's page", press(CTRL_Z) + press(CTRL_PGUP) + press(CTRL_Z), false, false},
        {"Ctrl+Z on the source's page alone", press(CTRL_PGUP) + press(CTRL_Z), false, true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        // A holds no ink but the block, so a clear page means that the source was cleared.
        write_picture("A.GRO", {"##", "##"});
        write_picture("B.GRO", {"..", ".#"});
        const std::vector<ScriptStep> steps =
            press(plain_key('m')) + drag(0, 0, 4, 4) + at(40, 40, 0, HELD) + press(CTRL_TAB) + click(40, 40) + c.after_drop;
        ASSERT_EQ(run_program(session(steps), {"A.GRO", "B.GRO"}), 0) << c.what;
        EXPECT_EQ(page_at(0).document().image().is_clear(), c.source_clear) << c.what;
        // These two pixels are opposite corners of the 2 x 2 block dropped at (20, 20).
        EXPECT_EQ(page_at(1).document().get(20, 20) && page_at(1).document().get(21, 21), c.block_dropped) << c.what;
        // B's own mark at (1, 1) must outlast both the drop and its undo.
        EXPECT_TRUE(page_at(1).document().get(1, 1) && !page_at(1).document().get(0, 0)) << c.what;
        // The page shown at the end differs: B in the first two cases, A in the two that go back
        // with Ctrl+Page Up.
        EXPECT_EQ(cell_picture(0, 0, 2, 2), document_picture(0, 0, 2, 2)) << c.what << ": the canvas shows the page";
    }
}

// Esc is pressed while B is shown, but the block came from A, so the ink has to go back to a page
// that is not on the screen. Esc does not return to A either: B stays the current page.
TEST(PageKeys, EscAfterABlockWasCarriedLeavesBothPagesAsTheyWere) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> lift;  // the block taken off the first page
    };
    // The block can be lifted in two ways, by a drag after M or by a click on the ink after W, and
    // Esc has to put back both. The ink is the same 2 x 2 square, so one expected picture serves
    // the two cases.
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
        // Putting the ink back is not enough: neither page may count as changed, or closing it
        // would ask a needless question.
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
        // Pages open at the end: 3 when one was added to the two files, 2 when none was.
        size_t pages;
        int width, height;  // of the page after the first
    };
    // An empty answer takes the default size, 159 x 93. The last two answers are refused, one for
    // not being a size and one for being too large, and the space after them answers the message.
    // Esc leaves the question without giving a line.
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
        // The new page goes in at index 1, between A and B, and becomes the current one; when none
        // is made, A stays current.
        EXPECT_EQ(test_editor().current_index(), c.pages == 3 ? 1u : 0u) << c.what;
        if (c.pages == 2) {
            EXPECT_EQ(corner(page_at(1)), ".#.") << c.what << ": no page was added";
            // A refused answer has both one key press and a typed line. Esc has the key press but
            // no line, so no error is expected for it.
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
    // The name C is typed without its extension and opens C.GRO. An empty name adds no page, just
    // like one that is not found, but no message is expected for it.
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
            // A page just read from its file counts as unchanged, so closing it loses nothing.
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
    // N keeps the changed page, while Y drops the change and S saves it, and both then close the
    // page. An unchanged page closes without a question, so it needs no answer.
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
            // The line checked above also stands in the quit question, which appears when a
            // changed page is still open at the end, as after N. These two lines belong to the
            // question of Ctrl+W alone.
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
    // The file is read back from disk because the page is gone by then: (20, 20) is the click and
    // (1, 0) the mark B.GRO was written with.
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
    // The image is 300 pixels wide and the default page 159, so a size left over from the closed
    // page would be noticed.
    write_picture("WIDE.GRO", {std::string(300, '#')});
    ASSERT_EQ(run_program(session(click(20, 20) + press(CTRL_W) + press(plain_key('y'))), {"WIDE.GRO"}), 0);
    ASSERT_EQ(test_editor().page_count(), 1u);
    EXPECT_EQ(current_page().document().width(), 159);
    EXPECT_EQ(current_page().document().height(), 93);
    EXPECT_TRUE(current_page().document().image().is_clear());
    // The page left over belongs to no file, so a later save cannot go to WIDE.GRO unasked. The
    // title accordingly shows neither a name nor a page number.
    EXPECT_TRUE(current_page().file().name.empty());
    EXPECT_EQ(script_window_title(), "159 x 93 - zoom 2 - Veldor");
}

TEST(PageKeys, SixtyFourPagesAreTheMostAndCtrlNSaysSo) {
    fresh_machine();
    ScratchDir dir;
    std::vector<std::string> names;
    // The same file is named 64 times and each mention opens a page of its own, so repeated names
    // are not merged.
    for (int i = 0; i < 64; ++i) names.push_back("A.GRO");
    write_three_files();
    ASSERT_EQ(run_program(session(press(CTRL_N) + press(plain_key(' '))), names), 0);
    EXPECT_EQ(test_editor().page_count(), 64u);
    EXPECT_TRUE(screen_showed("At most 64 images are open at once."));
    fresh_machine();
    // One name more goes over the limit on the command line. That is a usage error with exit code
    // 2, told on standard error before a window opens, whereas Ctrl+N at the limit shows its
    // message on the screen and the program goes on.
    names.push_back("A.GRO");
    std::string out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(session({}), names, &out), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("at most 64 images are open at once, not 65"),
              std::string::npos);
    EXPECT_FALSE(script_window_opened());
}
