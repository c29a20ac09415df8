// Frames of one page: stepped through, added, copied and taken away by their keys, each an
// undo step over only what it changed, and named in the title.
#include <gtest/gtest.h>

#include <csignal>

#include <random>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "formats/grob_list.h"
#include "host/script_clipboard.h"
#include "services/journal.h"
#include "services/process.h"
#include "image/history.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {
// The plain keys are control codes, a letter's place in the alphabet: D is 4, Y is 25 (0x19), Z is
// 26 (0x1A). The extended ones are keys without a character, told by their scan codes.
const ScriptKey CTRL_RIGHT = extended_key(0x74), CTRL_LEFT = extended_key(0x73), INSERT = extended_key(0x52),
                CTRL_DELETE = extended_key(0x93), CTRL_D = plain_key(0x04), CTRL_Z = plain_key(0x1A),
                CTRL_Y = plain_key(0x19);

// A list of one step, so that it joins with + to clicks and drags in a longer script.
std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, 3)}; }

// Every frame's set pixels, the shown one marked with a '*'.
std::string frames_text(const Document& document) {
    // Used as the failure message of the random test, where two frames' worth of pixels have to be
    // told apart by eye.
    std::string text;
    for (int i = 0; i < document.frame_count(); ++i) {
        if (i == document.current_frame()) text += '*';
        text += set_pixels_text(document.frame(i));
        text += '\n';
    }
    return text;
}

// The shown frame's index belongs to the state as much as the pixels do, since moving between
// frames is an undo step of its own.
struct Snapshot {
    std::vector<Image> frames;
    int current;
};

Snapshot snapshot(const Document& document) {
    Snapshot s{std::vector<Image>(document.frames().size()), document.current_frame()};
    for (size_t i = 0; i < s.frames.size(); ++i) EXPECT_TRUE(s.frames[i].assign(document.frames()[i]));
    return s;
}

// The counts are compared before the loop, which indexes the document's frames by the snapshot's
// count and would run past the end of a shorter document.
bool same(const Snapshot& s, const Document& document) {
    if (s.current != document.current_frame() || s.frames.size() != document.frames().size()) return false;
    for (size_t i = 0; i < s.frames.size(); ++i) {
        if (!(s.frames[i] == document.frames()[i])) return false;
    }
    return true;
}

Image clear_image(int width, int height) {
    Image image;
    EXPECT_TRUE(image.create(width, height));
    return image;
}
}  // namespace

// Traced by the frame shown: Insert goes from 1 to 2, Ctrl+D from 2 to its copy, 3, and the three
// Ctrl+Left give 2, 1 and 1 again.
TEST(Frames, KeysAddCopyAndStepThroughFramesThatEachKeepTheirOwnDrawing) {
    fresh_machine();
    ScratchDir dir;
    // A dot on frame 1; a new clear frame with a dot of its own; a copy of it with one more.
    const std::vector<ScriptStep> steps = click(30, 30) + press(INSERT) + click(60, 30) + press(CTRL_D) +
                                          click(90, 30) + press(CTRL_LEFT) + press(CTRL_LEFT) + press(CTRL_LEFT);
    ASSERT_EQ(run_program(session(steps)), 0);
    const Document& document = current_page().document();
    ASSERT_EQ(document.frame_count(), 3);
    const Image& first = document.frame(0);
    EXPECT_EQ(document.current_frame(), 0) << "Ctrl+Left stops at the first";
    const std::string one = set_pixels_text(first);
    const std::string two = set_pixels_text(document.frame(1));
    const std::string three = set_pixels_text(document.frame(2));
    EXPECT_NE(one, two);
    // rfind at position 0 tests for a prefix. It fits here because the added dot lies further
    // right on the same row as the copied one, so its pixels come later in the text.
    EXPECT_EQ(three.rfind(two, 0), 0u) << "the copy keeps frame 2's dot: " << three << " / " << two;
    EXPECT_GT(three.size(), two.size()) << "and has one more";
    const std::vector<std::string>& titles = script_window_titles();
    // Frame 3 is shown in passing and the run ends on frame 1, so its title is looked for among
    // all those set.
    const std::string title_3 = "*159 x 93 - zoom 2 - frame 3 of 3 - Veldor";
    EXPECT_NE(std::find(titles.begin(), titles.end(), title_3), titles.end());
    EXPECT_EQ(script_window_title(), "*159 x 93 - zoom 2 - frame 1 of 3 - Veldor")
        << "the title names the frame shown";

    // Ctrl+Right stops at the last; each move is a step undone like any other.
    fresh_machine();
    // Starting on frame 1, the first two presses reach 3 and the other two change nothing. Ctrl+Z
    // must therefore take back the move from 2 to 3; had a stopped press made a step, frame 3
    // would still be shown.
    ASSERT_EQ(run_program(session(steps + press(CTRL_RIGHT) + press(CTRL_RIGHT) + press(CTRL_RIGHT) +
                                  press(CTRL_RIGHT) + press(CTRL_Z))),
              0);
    EXPECT_EQ(current_page().document().current_frame(), 1) << "three moves, the third stopped; one undone";
}

TEST(Frames, CtrlDeleteTakesTheShownFrameAndShowsTheOneBeforeOrTheNext) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> before;  // from one frame with a dot
        int frames_left;
        int shown;  // the frame shown after, by the dot it holds (0: clear)
    };
    // Frame 1 holds a dot at (30,30), frame 2 one at (60,30), frame 3 one at (90,30).
    const std::vector<ScriptStep> three = click(30, 30) + press(INSERT) + click(60, 30) + press(INSERT) + click(90, 30);
    const std::vector<Case> cases = {
        {"the last of three: the one before", three, 2, 2},
        {"the middle: the one before", three + press(CTRL_LEFT), 2, 1},
        {"the first: the next", three + press(CTRL_LEFT) + press(CTRL_LEFT), 2, 2},
        {"the only one stays", click(30, 30), 1, 1},
    };
    // Each case is played from the start on a fresh machine up to four times: without the delete,
    // to learn the dots and the step count, then with the delete, with its undo, and with its
    // redo.
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        ASSERT_EQ(run_program(session(c.before)), 0);
        std::vector<std::string> dots;
        for (int i = 0; i < current_page().document().frame_count(); ++i)
            dots.push_back(set_pixels_text(current_page().document().frame(i)));
        const int steps_before = undo_steps(current_page());
        fresh_machine();
        ASSERT_EQ(run_program(session(c.before + press(CTRL_DELETE))), 0);
        const Document& document = current_page().document();
        EXPECT_EQ(document.frame_count(), c.frames_left) << c.what;
        // shown counts from 1 and dots from 0. For the middle case, frame 2 goes and shown is 1,
        // so the image must match dots[0].
        EXPECT_EQ(set_pixels_text(document.image()), dots[c.shown - 1]) << c.what;
        // The comparison adds 1 when a frame was taken and 0 when the only one stayed, so a
        // refused delete must leave no step behind.
        EXPECT_EQ(undo_steps(current_page()), steps_before + (c.frames_left < static_cast<int>(dots.size())))
            << c.what;
        // With nothing deleted, Ctrl+Z would take back the dot instead, so the undo and redo runs
        // do not apply.
        if (c.frames_left == static_cast<int>(dots.size())) continue;
        fresh_machine();
        ASSERT_EQ(run_program(session(c.before + press(CTRL_DELETE) + press(CTRL_Z))), 0);
        std::string back;
        for (const std::string& d : dots) back += d + "\n";
        std::string now;
        // All frames are joined in order, so a frame that came back at another index would fail as
        // surely as one with lost pixels.
        for (int i = 0; i < current_page().document().frame_count(); ++i)
            now += set_pixels_text(current_page().document().frame(i)) + "\n";
        EXPECT_EQ(now, back) << c.what << ": undone, the frame is back in its place";
        fresh_machine();
        ASSERT_EQ(run_program(session(c.before + press(CTRL_DELETE) + press(CTRL_Z) + press(CTRL_Y))), 0);
        EXPECT_EQ(current_page().document().frame_count(), c.frames_left) << c.what << ": redone";
    }
}

// Random changes go to a document and its history side by side, with a snapshot for each recorded
// step. The history is then walked back to the first snapshot and forward to the last, each state
// compared in full. The fixed seed lets a failing step come up again on the next run.
TEST(Frames, EveryChangeOfFramesAndPixelsIsUndoneAndRedoneExactlyWithoutCopyingThePage) {
    Document document;
    ASSERT_TRUE(document.replace(clear_image(400, 300)));
    History history;
    ASSERT_TRUE(history.start(document));
    std::mt19937 random(11);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Snapshot> states;
    states.push_back(snapshot(document));
    // The yardstick for the memory check: a frame is 400 x 300, while the strokes below stay
    // within 40 x 30, so a step that stores just its change is far under a quarter of it.
    const size_t frame_bytes = document.image().memory_bytes();
    for (int step = 0; step < 80; ++step) {
        const size_t memory_before = history.memory_bytes();
        const int kind = below(6);
        if (kind == 0) {
            document.insert_frame(below(document.frame_count() + 1), clear_image(400, 300));
        } else if (kind == 1) {
            // The same change as Ctrl+D makes: a copy of the shown frame put in right after it.
            Image copy;
            ASSERT_TRUE(copy.assign(document.image()));
            document.insert_frame(document.current_frame() + 1, std::move(copy));
        } else if (kind == 2) {
            document.remove_frame();
        } else if (kind == 3) {
            document.show_frame(below(document.frame_count()));
        } else {
            // The limit is drawn anew on each pass. It is at least 1 and at most 10, so one to ten
            // pixels are set or cleared.
            for (int i = 0; i < 1 + below(10); ++i) document.set(below(40), below(30), below(2) == 0);
        }
        // A change that alters nothing, such as showing the frame already shown, need not be
        // recorded. Adding a snapshot just when record() says so keeps states one longer than the
        // undo steps, which the walks below depend on.
        if (history.record(document)) {
            states.push_back(snapshot(document));
            // Removing a frame is left out of the limit, since undoing it needs the removed pixels
            // back.
            if (kind != 2) {
                EXPECT_LT(history.memory_bytes() - memory_before, frame_bytes / 4)
                    << "step " << step << " of kind " << kind << " kept no copy of a frame";
            }
        }
        // Also checked when nothing was recorded: the document must then still equal the last
        // snapshot, or a change went by unnoticed.
        ASSERT_TRUE(same(states.back(), document)) << frames_text(document);
    }
    // Guards the walks below against passing on a handful of states, should most of the 80 changes
    // go unrecorded.
    ASSERT_GT(states.size(), 40u);
    // Stops at i = 1, which undoes to states[0]; i is unsigned, so i - 1 must not be reached at 0.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history.undo(document, nullptr));
        ASSERT_TRUE(same(states[i - 1], document)) << "undone to state " << i - 1;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.redo(document, nullptr));
        ASSERT_TRUE(same(states[i], document)) << "redone to state " << i;
    }
}

TEST(Frames, AFrameIsRefusedPastTheLimitOrOfAnotherSizeAndAResizeTakesEveryFrame) {
    Document document;
    ASSERT_TRUE(document.replace(clear_image(8, 4)));
    EXPECT_FALSE(document.insert_frame(1, clear_image(9, 4))) << "another size";
    // Starts at 1 because the document already has one frame, and so ends with exactly MAX_FRAMES.
    // The refusal after it uses index 0 and the right size, which leaves the limit as the reason.
    for (int i = 1; i < Document::MAX_FRAMES; ++i) ASSERT_TRUE(document.insert_frame(i, clear_image(8, 4)));
    EXPECT_FALSE(document.insert_frame(0, clear_image(8, 4))) << "past " << Document::MAX_FRAMES;
    EXPECT_EQ(document.frame_count(), Document::MAX_FRAMES);
    History history;
    ASSERT_TRUE(history.start(document));
    ASSERT_TRUE(document.resize(5, 7));
    // Nothing after the colon means no pixel set, so this checks the size and that the added rows
    // are clear.
    for (const Image& frame : document.frames()) ASSERT_EQ(set_pixels_text(frame), "5x7:");
    ASSERT_TRUE(history.record(document));
    ASSERT_TRUE(history.undo(document, nullptr));
    EXPECT_EQ(document.frame_count(), Document::MAX_FRAMES);
    for (const Image& frame : document.frames()) ASSERT_EQ(set_pixels_text(frame), "8x4:");
}

TEST(FramesDeathTest, AKilledEditorsJournalHoldsEveryFrameAndYRestoresThemAll) {
    fresh_machine();
    ScratchDir dir;
    // A dot on frame 1, a new frame with a dot of its own, then a kill two seconds on.
    Script killed;
    ScriptStep kill;
    // SIGKILL cannot be caught, so the editor gets no chance to save or tidy up as it dies; what
    // is found afterwards was written during the wait before it.
    kill.signal = SIGKILL;
    killed.steps = click(20, 20) + press(INSERT) + click(40, 42) + std::vector<ScriptStep>{at(300, 170, 0, 400), kill};
    // The block runs in a child process, which is the one killed. The test itself goes on and
    // reads the files the child left.
    EXPECT_EXIT(
        {
            process_start();
            run_program(killed);
        },
        testing::KilledBySignal(SIGKILL), "");
    std::vector<JournalEntry> found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 1u);
    std::vector<Image> listed;
    std::string why;
    ASSERT_TRUE(read_grob_list(read_file_bytes(found[0].grob_path), listed, why)) << why;
    ASSERT_EQ(listed.size(), 2u);
    // Let go before the restoring run, which has to find the abandoned journal for itself.
    for (const JournalEntry& entry : found) journal_release(entry);

    fresh_machine();
    Script restore;
    // The first y accepts the restore. Alt+X (scan code 0x2D) and the second y then end the run.
    restore.steps = {keys({plain_key('y')}, 3), at(300, 170, 0, 3), keys({extended_key(0x2D)}, 3),
                     keys({plain_key('y')}, 3)};
    ASSERT_EQ(run_program(restore), 0);
    const Document& document = current_page().document();
    ASSERT_EQ(document.frame_count(), 2);
    EXPECT_EQ(set_pixels_text(document.frame(0)), set_pixels_text(listed[0]));
    EXPECT_EQ(set_pixels_text(document.frame(1)), set_pixels_text(listed[1]));
    // Without this, a journal holding one frame twice would satisfy both comparisons above.
    EXPECT_NE(set_pixels_text(listed[0]), set_pixels_text(listed[1]));
}

TEST(Frames, CtrlCOfTheWholeImageCopiesEveryFrameAsAListAndOfARegionTheFrameShown) {
    const std::vector<ScriptStep> two = click(20, 20) + press(INSERT) + click(40, 42);
    // Emptied before each run, so that text left by an earlier copy cannot pass for this one's.
    script_set_clipboard("");
    fresh_machine();
    ScratchDir dir;
    // Ctrl+C asks for an area and Ctrl+A (0x01) answers with the whole image; in the second run a
    // drag answers instead.
    ASSERT_EQ(run_program(session(two + press(plain_key(0x03)) + press(plain_key(0x01)))), 0);
    EXPECT_EQ(script_clipboard(), grob_list_bytes(current_page().document().frames()));
    script_set_clipboard("");
    fresh_machine();
    ASSERT_EQ(run_program(session(two + press(plain_key(0x03)) + drag(0, 0, 60, 60))), 0);
    EXPECT_EQ(script_clipboard().rfind(HEADER, 0), 0u) << "a region is one GROB: " << script_clipboard();
}

TEST(Frames, TheOnionSkinShowsTheFrameBeforesPixelsUnderClearCellsInAColourOfItsOwn) {
    fresh_canvas(2);
    Page& page = current_page();
    Document& document = page.document();
    document.set(10, 10, true);  // the frame before: (10,10) and (12,10)
    document.set(12, 10, true);
    // The new frame becomes the shown one, so the set() calls after it draw on frame 2 and leave
    // frame 1 alone.
    ASSERT_TRUE(document.insert_frame(1, clear_image(document.width(), document.height())));
    document.set(12, 10, true);  // the frame shown: (12,10) and (14,10)
    document.set(14, 10, true);
    // The inside of a cell at zoom 2: its bottom-right screen pixel.
    auto look = [](int x, int y) { return framebuffer[(2 * y + 1) * SCREEN_WIDTH + 2 * x + 1]; };
    page.view().paint_all();
    // Read with the onion skin off, as the plain colours that the later looks are compared with.
    const uint8_t clear = look(20, 20), ink = look(14, 10);
    EXPECT_EQ(look(10, 10), clear) << "off: the frame before does not show";
    page.view().toggle_onion_skin();
    page.view().paint_all();
    EXPECT_EQ(look(10, 10), ONION_COLOUR) << "set before, clear now";
    EXPECT_EQ(look(12, 10), ink) << "set in both: ink";
    EXPECT_EQ(look(14, 10), ink) << "set now only: ink";
    EXPECT_EQ(look(20, 20), clear) << "clear in both";
    EXPECT_NE(ONION_COLOUR, clear);
    EXPECT_NE(ONION_COLOUR, ink);
    EXPECT_EQ(undo_steps(page), 0) << "a view setting, no step";
    ASSERT_TRUE(document.show_frame(0));
    page.view().paint_all();
    EXPECT_EQ(look(10, 10), ink) << "the first frame has none before it";
    // (14, 10) is set in the frame after this one, which must not show through.
    EXPECT_EQ(look(14, 10), clear);
}

// The frames played are read back from the window titles, as each frame shown puts its number
// there.
TEST(Frames, F5PlaysEachFrameInTurnGoingRoundUntilAKeyThenTheFrameBeforeComesBack) {
    fresh_machine();
    ScratchDir dir;
    // Three frames, the second shown; F5, a second and a half of play, then Esc.
    const std::vector<ScriptStep> steps = click(20, 20) + press(INSERT) + press(INSERT) + press(CTRL_LEFT) +
                                          press(extended_key(0x3F)) + std::vector<ScriptStep>{at(300, 170, 0, 300)} +
                                          press(plain_key(0x1B));
    ASSERT_EQ(run_program(session(steps)), 0);
    EXPECT_EQ(current_page().document().current_frame(), 1) << "the frame shown before comes back";
    EXPECT_EQ(current_page().document().frame_count(), 3);
    // The titles from the play on: frames 3, 1, 2, 3, ... in turn.
    const std::vector<std::string>& titles = script_window_titles();
    std::vector<int> shown;
    for (const std::string& title : titles) {
        // "frame " is six characters long, so the number starts at at_frame + 6. One digit is
        // enough with three frames, and titles from when there was a single frame have no such
        // part and are skipped.
        const size_t at_frame = title.find("frame ");
        if (at_frame != std::string::npos) shown.push_back(title[at_frame + 6] - '0');
    }
    // Before the play: 2 (Insert), 3 (Insert), 2 (Ctrl+Left); then the play goes round.
    ASSERT_GE(shown.size(), 3u + 9u) << "at least 9 frames in 1.5 s";
    // shown[2] is the 2 from before the play, so the first played must be 2 % 3 + 1 = 3, and the
    // next 3 % 3 + 1 = 1. The last title is left out, as it may be the return to frame 2 after
    // Esc, which need not follow in turn.
    for (size_t i = 3; i + 1 < shown.size(); ++i) {
        EXPECT_EQ(shown[i], shown[i - 1] % 3 + 1) << "title " << i;
    }
    EXPECT_EQ(script_window_title(), "*159 x 93 - zoom 2 - frame 2 of 3 - Veldor");
}
