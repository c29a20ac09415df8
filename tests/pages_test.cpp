// Pages: two images open in one editor, each with all that belongs to it, so that what is
// done on one leaves the other as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "canvas/page.h"
#include "shell/editor.h"
#include "shell/journal_keeper.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {

constexpr int TWO_SECONDS = 400;  // polls of the script's clock: 5 ms each
const ScriptKey CTRL_S = plain_key(0x13);
const ScriptKey CTRL_Z = plain_key(0x1A);

// A stroke of the left button over the screen pixel (x, y), then the pointer off the canvas
// for long enough that the journal of the change falls due.
std::vector<ScriptStep> stroke_at(int x, int y) {
    return {at(x, y, 0, HELD), at(x, y, 1, HELD), at(x, y, 0, HELD), at(300, 170, 0, TWO_SECONDS)};
}

// Everything a page holds, written out, to compare before and after.
std::string state_of(Page& page) {
    const PageFile& file = page.file();
    const View& view = page.view();
    std::string text = picture_text(page.document().image());
    text += "changes " + std::to_string(page.document().changes()) + "\n";
    text += "view " + std::to_string(view.origin_x()) + "," + std::to_string(view.origin_y()) + " zoom " +
            std::to_string(view.zoom()) + "\n";
    text += "steps " + std::to_string(undo_steps(page)) + " undone " + std::to_string(redo_steps(page)) +
            (image_changed(page) ? " changed\n" : " kept\n");
    text += picture_text(undo_current_image(page));
    text += "file " + file.name + " shown " + file.shown + (file.confirmed ? " confirmed\n" : "\n");
    text += std::string("title ") + (page.title().changed ? "*" : "") + std::to_string(page.title().region_width) +
            "\n";
    text += "journal " + page.journal().file.path() + "\n";
    return text;
}

void run_loop(Editor& editor, const std::vector<ScriptStep>& steps, std::deque<std::string> lines = {}) {
    Script script;
    script.steps = steps;
    script.lines = std::move(lines);
    script_start(script);
    testing::internal::CaptureStdout();  // the save's listing
    editor.run_event_loop();
    testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Pages, AStrokeAnUndoAndASaveOnOnePageLeaveTheOtherUntouched) {
    fresh_canvas();
    ScratchDir dir;
    keeper_use_worker(false);  // the journal is written in this thread, as soon as it is due
    Editor& editor = test_editor();
    Page& first = editor.page();
    undo_start(first);
    keeper_start(first);
    // The first page: a stroke saved as FIRST.GRO, then another not saved, in its journal.
    run_loop(editor,
             stroke_at(20, 20) + keys({CTRL_S}, HELD) + stroke_at(60, 60) + keys({alt_x()}, HELD) +
                 keys({plain_key('y')}),
             {"FIRST"});
    ASSERT_TRUE(first.document().get(10, 10) && first.document().get(30, 30));
    ASSERT_EQ(first.file().name, "FIRST.GRO");
    ASSERT_TRUE(image_changed(first));
    ASSERT_TRUE(first.journal().file.active()) << "the stroke not saved is in the first page's journal";
    const std::string first_before = state_of(first);
    const std::string first_file = read_file_bytes("FIRST.GRO");
    const std::string first_journal = read_file_bytes(first.journal().file.path());

    Page& second = editor.add_page();
    editor.select_page(1);
    undo_start(second);
    keeper_start(second);
    ASSERT_EQ(&editor.page(), &second);
    // The second page: a stroke (its journal written; the loop left by the quit question), Ctrl+Z,
    // then Ctrl+S under a new name.
    run_loop(editor, stroke_at(100, 100) + keys({alt_x()}, HELD) + keys({plain_key('y')}));
    EXPECT_TRUE(second.document().get(50, 50));
    EXPECT_TRUE(second.journal().file.active()) << "the second page keeps a journal of its own";
    EXPECT_NE(second.journal().file.path(), first.journal().file.path());
    // The quit question asks about the first page's unsaved stroke: Y leaves the loop.
    run_loop(editor,
             std::vector<ScriptStep>{keys({CTRL_Z}, HELD), keys({CTRL_S}, HELD), keys({alt_x()}, HELD),
                                     keys({plain_key('y')})},
             {"SECOND"});

    EXPECT_TRUE(second.document().image().is_clear()) << "the stroke was undone";
    EXPECT_EQ(redo_steps(second), 1);
    EXPECT_EQ(second.file().name, "SECOND.GRO");
    EXPECT_FALSE(image_changed(second));
    EXPECT_FALSE(second.journal().file.active()) << "the undo back to the kept image dropped its journal";
    EXPECT_TRUE(std::filesystem::exists("SECOND.GRO"));

    EXPECT_EQ(state_of(first), first_before) << "the first page is as it was";
    EXPECT_EQ(read_file_bytes("FIRST.GRO"), first_file);
    EXPECT_EQ(read_file_bytes(first.journal().file.path()), first_journal);

    // And the first page's own undo still takes back its own last stroke.
    editor.select_page(0);
    undo(first);
    EXPECT_FALSE(first.document().get(30, 30));
    EXPECT_TRUE(first.document().get(10, 10));
    EXPECT_TRUE(second.document().image().is_clear());
    keeper_use_worker(true);
}
