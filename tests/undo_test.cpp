// Undo and redo of each kind of step, the steps kept, and the changed state behind the quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/console.h"
#include "pc/mouse_driver.h"
#include "pc/vga.h"
#include "shell/shell.h"
#include "shell/undo.h"
#include "tests/test_support.h"

namespace {
// Control characters carry the letter's place in the alphabet as their code: Z is 26, 0x1A, and Y
// is 25, 0x19.
const ScriptKey CTRL_Z = plain_key(0x1A), CTRL_Y = plain_key(0x19);
const ScriptKey F2 = extended_key(0x3C), F3 = extended_key(0x3D), F12 = extended_key(0x86);

std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, 3)}; }

// Four clicks, one of them in column 140, right of what zoom 3 shows: four steps.
const std::vector<ScriptStep> SETUP = click(0, 0) + click(4, 0) + click(0, 2) + click(280, 10);
// At zoom 2 a cell is two mouse units wide and high, so the clicks land on cells (0,0), (2,0),
// (0,1) and (140,5). Each sets a cell that was clear. Two clicks on the same cell would break this
// count, because a click on a set cell is no step.
constexpr int SETUP_STEPS = 4;

// The image the editor held when it ended: its size, then its pixels as rows of '#' and '.'.
std::string final_image() {
    // Reads the page as the ended program left it, so call this before another session starts. The
    // size line in front keeps images of different sizes from comparing equal, and same_image()
    // counts its rows from the line after it.
    const Image& held = undo_current_image(current_page());
    std::string image = std::to_string(held.width()) + " x " + std::to_string(held.height()) + "\n";
    for (int r = 0; r < held.height(); ++r) {
        for (int c = 0; c < held.width(); ++c) image += held.get(c, r) ? '#' : '.';
        image += '\n';
    }
    return image;
}

// Runs the program; a script that does not reach the end fails the test instead of throwing.
int run_to_end(const Script& script, std::string* output = nullptr) {
    try {
        return run_program(script, {}, output);
    } catch (const ScriptExhausted& e) {
        // Ends the stdout capture that the exception left open. googletest allows one capture at a
        // time, so without this the next one would abort the whole test run.
        testing::internal::GetCapturedStdout();
        ADD_FAILURE() << "the session did not end: " << e.what();
        // ADD_FAILURE lets the caller go on, and -1 also fails the callers' check for an exit code
        // of 0.
        return -1;
    }
}

// Runs a session in a fresh machine and scratch folder prepared by `files`; the final image.
std::string image_after(const std::vector<ScriptStep>& steps, std::deque<std::string> lines = {}) {
    // The scratch folder must exist before the file is written, since the name is relative. The
    // folder goes when the function returns, but the page stays, so callers can still ask for its
    // step counts, zoom and cells; those belong to the session run last.
    fresh_machine();
    ScratchDir dir;
    // An image of 8 by 2 pixels, one byte in hex for each row. The load cases reach it by typing
    // "other"; the other sessions leave it alone.
    write_file_bytes("OTHER.GRO", HEADER + "8 2 F00F");
    EXPECT_EQ(run_to_end(session(steps, std::move(lines))), 0);
    return final_image();
}

// Equal images, or where the first cell differs and how many cells are set in each.
testing::AssertionResult same_image(const std::string& a, const std::string& b) {
    if (a == b) return testing::AssertionSuccess();
    // The four-iterator form of mismatch stops at the end of the shorter text, so images of
    // different sizes are compared without reading past either.
    size_t i = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    size_t line = std::count(a.begin(), a.begin() + static_cast<long>(i), '\n');
    // The search starts at i - 1 so that a difference at a line's own '\n' still counts to that
    // line, and i == 0 is kept from wrapping round. In "3 x 2\n#..\n.#.\n" a difference at index
    // 11 has two line ends before it, the last at 9, which gives row 1, column 1. On the size line
    // rfind gives npos, npos + 1 is 0, and the row is reported as -1.
    size_t column = i - (a.rfind('\n', i == 0 ? 0 : i - 1) + 1);
    return testing::AssertionFailure() << a.substr(0, a.find('\n')) << " with " << std::count(a.begin(), a.end(), '#')
                                       << " set, " << b.substr(0, b.find('\n')) << " with "
                                       << std::count(b.begin(), b.end(), '#') << " set; first difference at row "
                                       << (line == 0 ? -1 : static_cast<long>(line) - 1) << ", column " << column;
}

// Looks through all the recorded screens, not just the last, because the canvas or the closing
// text may have followed the question. Both texts must be on the same screen to count.
bool question_shown() {
    for (const std::string& screen : script_waiting_screens())
        if (screen.find(" The image has changed since it was last saved.") != std::string::npos &&
            screen.find(" Quit anyway (Y/N)? ") != std::string::npos)
            return true;
    return false;
}
}  // namespace

TEST(Undo, EachKindOfStepIsUndoneAndRedoneWhole) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> step;
        std::deque<std::string> lines;
    };
    // Every case has to change what SETUP drew, or the check that `after` differs from `before`
    // fails. The erase, copy and move therefore frame the three cells near the corner, and Space
    // is pressed on cell (0,0), which is already set.
    const std::vector<Case> cases = {
        {"a click", click(40, 40), {}},
        {"a stroke over several cells", {at(40, 40, 1, 3), at(50, 40, 1, 3), at(60, 44, 1, 3), at(60, 44, 0, 3)}, {}},
        {"Enter", {at(40, 40, 0, 2), keys({plain_key('\r')}, 3)}, {}},
        {"Space", {at(0, 0, 0, 2), keys({plain_key(' ')}, 3)}, {}},
        {"an erase", press(plain_key('e')) + drag(0, 0, 10, 10), {}},
        {"a copy", press(plain_key('c')) + drag(0, 0, 10, 10) + click(100, 100), {}},
        {"a move", press(plain_key('m')) + drag(0, 0, 10, 10) + click(100, 100), {}},
        {"a line", press(plain_key('l')) + drag(20, 20, 80, 50), {}},
        {"a box", press(plain_key('b')) + drag(20, 20, 80, 50), {}},
        {"a fill", press(plain_key('f')) + click(100, 100), {}},
        {"F12", press(F12), {}},
        {"a load", press(F3), {"other"}},
    };
    for (const Case& c : cases) {
        std::string before = image_after(SETUP);
        std::string after = image_after(SETUP + c.step, c.lines);
        EXPECT_EQ(undo_steps(current_page()), SETUP_STEPS + 1) << c.what;
        EXPECT_NE(after, before) << c.what;
        // Each image comes from a complete session of its own, replayed from the start with one
        // more key at the end. The step count after each call describes that session, so the
        // checks can't be moved past the next image_after().
        EXPECT_TRUE(same_image(image_after(SETUP + c.step + press(CTRL_Z), c.lines), before)) << c.what;
        EXPECT_EQ(redo_steps(current_page()), 1) << c.what;
        EXPECT_TRUE(same_image(image_after(SETUP + c.step + press(CTRL_Z) + press(CTRL_Y), c.lines), after)) << c.what;
        EXPECT_EQ(redo_steps(current_page()), 0) << c.what;
    }
}

TEST(Undo, AZoomSwitchIsNoStepAndDropsNothing) {
    std::string before = image_after(SETUP);
    std::string zoomed_in = image_after(SETUP + press(plain_key('+')));
    EXPECT_TRUE(same_image(zoomed_in, before));
    EXPECT_EQ(current_page().view().zoom(), 3);
    EXPECT_EQ(undo_steps(current_page()), SETUP_STEPS);
    std::string undone = image_after(SETUP + press(plain_key('+')) + press(CTRL_Z));
    EXPECT_EQ(current_page().view().zoom(), 3) << "undo takes back the last click, not the zoom";
    // Four cells were set and one is taken back. The one that goes is at column 140, which zoom 3
    // doesn't show, so undo must reach cells outside the view.
    EXPECT_EQ(std::count(undone.begin(), undone.end(), '#'), 3);
    // The image is not needed here; the session is run for the screen it leaves behind.
    image_after(SETUP + press(plain_key('+')) + press(plain_key('-')));
    EXPECT_EQ(cell_picture(140, 5, 1, 1)[0], "#") << "column 140 is shown again at zoom 2";
}

TEST(Undo, UndoAndRedoWithNothingToTakeBackDoNothing) {
    std::string empty = image_after({});
    EXPECT_TRUE(same_image(image_after(press(CTRL_Z) + press(CTRL_Y)), empty));
    EXPECT_EQ(undo_steps(current_page()), 0);
    std::string one = image_after(click(40, 40));
    // The first Ctrl+Y has nothing to redo, the first Ctrl+Z takes back the click, and the second
    // finds no step left. The next check does the same at the other end, with one Ctrl+Y too many.
    EXPECT_TRUE(same_image(image_after(click(40, 40) + press(CTRL_Y) + press(CTRL_Z) + press(CTRL_Z)), empty));
    EXPECT_TRUE(same_image(image_after(click(40, 40) + press(CTRL_Z) + press(CTRL_Y) + press(CTRL_Y)), one));
}

TEST(Undo, CancelledOrIdleCommandsAddNoStep) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::deque<std::string> lines;
    };
    // Some of these run to their end and still change nothing: the erase covers cells 50 to 60,
    // where SETUP set none, and the last click falls on a cell already set. A step is counted by
    // its effect on the image, not by the command having run.
    const std::vector<Case> cases = {
        {"an erase left with Esc", press(plain_key('e')) + press(plain_key(27)), {}},
        {"a copy left while placing", press(plain_key('c')) + drag(0, 0, 10, 10) + press(plain_key(27)), {}},
        {"a line left with Esc", press(plain_key('l')) + press(plain_key(27)), {}},
        {"a fill left with Esc", press(plain_key('f')) + press(plain_key(27)), {}},
        {"a save", press(F2) + drag(0, 0, 10, 10), {"part"}},
        {"a load left with Esc", press(F3) + press(plain_key(27)), {}},
        {"an erase of clear cells", press(plain_key('e')) + drag(100, 100, 120, 120), {}},
        {"a zoom out at zoom 2", press(plain_key('-')), {}},
        {"a zoom in and out", press(plain_key('+')) + press(plain_key('+')) + press(plain_key('-')), {}},
        {"a click on a set cell", click(0, 0), {}},
        {"arrow keys", press(extended_key(0x4D)) + press(extended_key(0x50)), {}},
    };
    std::string before = image_after(SETUP);
    for (const Case& c : cases) {
        // Also names the case in failures reported from inside image_after(), which doesn't know
        // it.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(same_image(image_after(SETUP + c.steps, c.lines), before)) << c.what;
        // Equal images are not enough: an empty step would leave the image alone, yet the next
        // Ctrl+Z would be spent on it with no visible effect.
        EXPECT_EQ(undo_steps(current_page()), SETUP_STEPS) << c.what;
    }
}

TEST(Undo, ANewStepDropsWhatCouldBeRedone) {
    std::string first = image_after(click(10, 10));
    // The steps that can be undone go 1, 2, then 1 with one to redo, then 2 with none: the click
    // at (30,30) takes the place of the one at (20,20). Ctrl+Y then has nothing to bring back, and
    // Ctrl+Z leads to the first click alone.
    std::string branched = image_after(click(10, 10) + click(20, 20) + press(CTRL_Z) + click(30, 30));
    EXPECT_EQ(redo_steps(current_page()), 0);
    EXPECT_EQ(undo_steps(current_page()), 2);
    EXPECT_TRUE(same_image(image_after(click(10, 10) + click(20, 20) + press(CTRL_Z) + click(30, 30) + press(CTRL_Y)), branched));
    EXPECT_TRUE(same_image(image_after(click(10, 10) + click(20, 20) + press(CTRL_Z) + click(30, 30) + press(CTRL_Z)), first));
}

TEST(Undo, UndoWithTheButtonHeldTakesBackTheStrokeSoFar) {
    std::string empty = image_after({});
    ScriptStep undo_held = at(50, 40, 1, 3);
    // The key comes with the button still down, in the middle of the stroke. The step after it in
    // the script releases the button at the same place.
    undo_held.keys = {CTRL_Z};
    EXPECT_TRUE(same_image(image_after({at(40, 40, 1, 3), at(50, 40, 1, 3), undo_held, at(50, 40, 0, 3)}), empty));
    // A new step would have dropped the redo, so a count of 1 also shows that the release after
    // the undo added no step of its own.
    EXPECT_EQ(redo_steps(current_page()), 1);
}

TEST(UndoStep, EndsOnceWhetherCommittedOrLeftToItsScope) {
    fresh_canvas();
    Page& page = current_page();
    undo_start(page);
    {
        UndoStep step(page);
        page.document().set(1, 1, true);
    }
    EXPECT_EQ(undo_steps(page), 1) << "the end of its scope ends the step";
    {
        UndoStep step(page);
        page.document().set(2, 2, true);
        EXPECT_TRUE(step.commit());
        EXPECT_FALSE(step.commit()) << "a step ends once";
        page.document().set(3, 3, true);  // after the commit: the next step's
        // Moving a committed step must not make it live again. If it did, the end of this scope
        // would record the change to (3,3) and the count would be 3 here, not 2.
        UndoStep moved = std::move(step);
    }
    EXPECT_EQ(undo_steps(page), 2) << "neither the scope's end nor a move ends a committed step again";
    {
        UndoStep step(page);
        // `taken` is destroyed first and ends the step; `step`, now empty, must then do nothing.
        // Neither changes a cell here: the step consists of (3,3), set after the previous commit,
        // because a step takes in whatever changed since the last one ended.
        UndoStep taken = std::move(step);
    }
    EXPECT_EQ(undo_steps(page), 3) << "a step moved on ends once, with what came before it";
    { UndoStep nothing(page); }
    EXPECT_EQ(undo_steps(page), 3) << "a step that changed nothing is none";
    // Takes back the third step only, so (3,3) clears while (1,1) and (2,2) stay.
    undo(page);
    EXPECT_EQ(document_picture(1, 1, 3, 3), (std::vector<std::string>{"#..", ".#.", "..."}));

    // A step that outlives its page (a page closed, a test's editor made afresh) ends without it.
    auto gone = std::make_unique<Page>();
    undo_start(*gone);
    UndoStep late(*gone);
    gone->document().set(1, 1, true);
    // From here `late` has no page. Both the commit below and its destructor at the end of the
    // test have to notice that instead of reaching into freed memory.
    gone.reset();
    EXPECT_FALSE(late.commit());
}

TEST(Undo, KeepsTheLast1000StepsAndDropsTheOldest) {
    fresh_canvas();
    undo_start(current_page());
    for (int i = 0; i < UNDO_STEPS_KEPT + 1; ++i) {
        UndoStep step(current_page());
        // Gives each step a cell of its own, 150 to a row: step 149 sets (149,0) and step 150 sets
        // (0,1). A cell used twice would change nothing, and its step would not count.
        current_page().document().set(i % 150, i / 150, true);
    }
    EXPECT_EQ(undo_steps(current_page()), UNDO_STEPS_KEPT);
    // Five more undos than there are steps; the extra ones must do nothing and must not disturb
    // the redo count checked below.
    for (int i = 0; i < UNDO_STEPS_KEPT + 5; ++i) undo(current_page());
    EXPECT_EQ(undo_steps(current_page()), 0);
    EXPECT_EQ(document_picture(0, 0, 3, 1)[0], "#..") << "the first step was dropped, the second is the oldest kept";
    EXPECT_EQ(redo_steps(current_page()), UNDO_STEPS_KEPT);
}

TEST(Undo, LeavesTheLimitsArrowPointerAndReadoutAsAnyCommandDoes) {
    fresh_canvas();
    undo_start(current_page());
    {
        UndoStep step(current_page());
        paint_picture(3, 3, {"#"});
    }
    // Stands in for a tool that left its own pointer and a narrowed range behind. The step above
    // is needed so that undo() has something to take back.
    the_mouse.set_pointer(SelectPointer, 0, 0);
    the_mouse.set_x_range(0, 100);
    MouseDriverView select_view = mouse_driver_view();
    undo(current_page());
    MouseDriverView view = mouse_driver_view();
    EXPECT_EQ(view.max_x, 634);
    EXPECT_EQ(view.max_y, 199);
    EXPECT_EQ(view.hide_count, 0);
    // Sets the arrow pointer again, to have its masks for comparison. The last check shows that
    // the select pointer's masks differ from it, without which the comparison would prove nothing.
    fresh_canvas();
    EXPECT_TRUE(std::equal(view.masks, view.masks + 32, mouse_driver_view().masks)) << "the arrow pointer";
    EXPECT_FALSE(std::equal(view.masks, view.masks + 32, select_view.masks));
}

TEST(Changed, AltXQuitsAtOnceUnlessTheImageDiffersFromWhatWasKept) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::deque<std::string> lines;
        bool asks;
    };
    // The image decides, not the number of steps: an undone click doesn't ask, F12 after a load
    // does. A save counts only if its region holds every set cell. drag(30,30,50,50) covers cells
    // 15 to 25, so it takes in the click at cell 20 but not the one at cell 50.
    const std::vector<Case> cases = {
        {"nothing drawn", {}, {}, false},
        {"a click", click(40, 40), {}, true},
        {"a click undone", click(40, 40) + press(CTRL_Z), {}, false},
        {"a zoom switch alone", press(plain_key('+')) + press(plain_key('-')), {}, false},
        {"a zoom in after a save of every set cell", click(280, 10) + press(F2) + drag(0, 0, 317, 184) +
                                                          press(plain_key('+')), {"all"}, false},
        {"a save of every set cell", click(40, 40) + press(F2) + drag(30, 30, 50, 50), {"all"}, false},
        {"a save of part of the drawing", click(40, 40) + click(100, 100) + press(F2) + drag(30, 30, 50, 50),
         {"part"}, true},
        {"drawn after a save, then undone", click(40, 40) + press(F2) + drag(30, 30, 50, 50) + click(60, 60) +
                                                press(CTRL_Z), {"all"}, false},
        {"a load", click(40, 40) + press(F3), {"other"}, false},
        {"F12 after a load", press(F3) + press(F12), {"other"}, true},
        {"a load left with Esc", click(40, 40) + press(F3) + press(plain_key(27)), {}, true},
    };
    for (const Case& c : cases) {
        image_after(c.steps, c.lines);
        EXPECT_EQ(question_shown(), c.asks) << c.what;
    }
}

TEST(Changed, TheQuestionsNAndEscBringBackTheCanvasAndYQuits) {
    for (ScriptKey answer : {plain_key('n'), plain_key('N'), plain_key(27), plain_key('q'), extended_key(0x3D)}) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        // The first click sets cell (10,10) at zoom 3, and Enter at (60,60) sets (20,20) after the
        // answer. If an answer other than Y quit the program, that second cell would stay clear.
        // The second Alt+X, answered with Y, ends the session.
        script.steps = press(plain_key('+')) + click(30, 30) + press(alt_x()) + press(answer) + at(60, 60, 0, 3) +
                       press(plain_key('\r')) + press(alt_x()) + press(plain_key('Y'));
        std::string out;
        EXPECT_EQ(run_to_end(script, &out), 0);
        EXPECT_TRUE(question_shown());
        EXPECT_EQ(current_page().view().zoom(), 3) << "the same zoom after the answer " << int(answer.ascii);
        EXPECT_EQ(cell_picture(10, 10, 1, 1)[0], "#");
        EXPECT_EQ(cell_picture(20, 20, 1, 1)[0], "#") << "the editor went on after the answer " << int(answer.ascii);
        EXPECT_TRUE(out.starts_with(" Thank you for using Veldor. \n")) << out;
    }
}

TEST(Changed, ClosingTheWindowInAToolCancelsItThenAsksAndASecondCloseAnswersYes) {
    fresh_machine();
    ScratchDir dir;
    ScriptStep close;
    close.close_window = true;
    close.polls = 20;  // long enough for the program to take the close before the next step
    Script script;
    // The close arrives while the line tool is active, so it has to leave the tool before it can
    // ask. The answer N returns to the canvas, and the second close arrives with the question
    // already on the screen.
    script.steps = click(30, 30) + press(plain_key('l')) + std::vector<ScriptStep>{at(60, 60, 0, 3), close} +
                   press(plain_key('n')) + press(alt_x()) + std::vector<ScriptStep>{close};
    std::string out;
    EXPECT_EQ(run_to_end(script, &out), 0);
    // Both calls must refer to the same container, as count_if needs its two iterators to come
    // from one sequence.
    EXPECT_EQ(std::count_if(script_waiting_screens().begin(), script_waiting_screens().end(),
                            [](const std::string& s) { return s.find("Quit anyway (Y/N)?") != std::string::npos; }),
              2) << "the close asks, N goes back, Alt+X asks again and a close answers yes";
    EXPECT_EQ(undo_steps(current_page()), 1) << "the cancelled line added no step";
    EXPECT_TRUE(out.starts_with(" Thank you for using Veldor. \n")) << out;
}

TEST(Changed, ClosingTheWindowInADialogCancelsItThenAsks) {
    ScriptStep close;
    close.close_window = true;
    close.polls = 20;
    const std::vector<ScriptStep> region = drag(0, 0, 300, 180);
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::deque<std::string> lines;
    };
    // The close has to find each dialog waiting. The save prompt gets no line and so is still
    // open; "missing" names a file the folder doesn't hold, which leads to the error; "1" answers
    // the scale prompt, which leads to the confirmation.
    const std::vector<Case> cases = {
        {"the save dialog's name prompt", press(F2) + region + close, {}},
        {"the load error's wait for a key", press(F3) + close, {"missing"}},
        {"the print confirmation", press(extended_key(0x23)) + region + close, {"1"}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        Script script;
        // The click makes the image differ from what was kept; without it neither the close nor
        // Alt+X would ask.
        script.steps = click(40, 40) + c.steps + press(plain_key('n')) + at(300, 170, 0, 3) + press(alt_x()) +
                       press(plain_key('y'));
        script.lines = c.lines;
        std::string out;
        EXPECT_EQ(run_to_end(script, &out), 0) << c.what;
        EXPECT_EQ(std::count_if(script_waiting_screens().begin(), script_waiting_screens().end(),
                                [](const std::string& s) { return s.find("Quit anyway (Y/N)?") != std::string::npos; }),
                  2) << c.what << ": asked after the close, and after Alt+X";
        EXPECT_EQ(cell_picture(20, 20, 1, 1)[0], "#") << c.what;
        // This test puts no file of its own in the folder, so anything found there was written by
        // the program.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.what << ": nothing saved or printed";
        EXPECT_TRUE(out.starts_with(" Thank you for using Veldor. \n")) << c.what;
    }
}

TEST(Dialogs, EscOrAnEmptyNameEndsSaveAndLoadWithNothingWrittenOrRead) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::deque<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"Esc at the save prompt", press(F2) + drag(0, 0, 10, 10) + press(plain_key(27)), {}},
        {"an empty save name", press(F2) + drag(0, 0, 10, 10), {""}},
        {"Esc at the load prompt", press(F3) + press(plain_key(27)), {}},
        {"an empty load name", press(F3), {""}},
        {"Esc at the scale prompt", press(extended_key(0x23)) + drag(0, 0, 10, 10) + press(plain_key(27)), {}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        // A file whose whole name is the extension, which a load that merely added ".GRO" to no
        // name would open. Its eight set pixels would then show in row 0. It is also the one file
        // the count at the end expects.
        write_file_bytes(".GRO", HEADER + "8 1 FF");
        Script script = session(click(40, 40) + press(plain_key('+')) + c.steps, c.lines);
        EXPECT_EQ(run_to_end(script), 0) << c.what;
        EXPECT_EQ(current_page().view().zoom(), 3) << c.what;
        EXPECT_EQ(cell_picture(0, 0, 8, 1)[0], "........") << c.what << ": the hidden file was not loaded";
        EXPECT_EQ(cell_picture(20, 20, 1, 1)[0], "#") << c.what;
        EXPECT_EQ(undo_steps(current_page()), 1) << c.what << ": the click; the zoom is no step";
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.exists();
        EXPECT_EQ(files, 1) << c.what << ": nothing was written";
        EXPECT_FALSE(screen_showed("ERROR")) << c.what;
    }
}

TEST(Dialogs, AnExtendedKeyAtThePrintConfirmationIsReadWholeAndPrintsNothing) {
    // Left waiting, F3's scan code would zoom in (as "=") and Alt+X's zoom out (as "-").
    struct Case {
        ScriptKey key;
        int16_t zoom;
    };
    // Each extended key starts at the zoom where a leftover scan code would show: F3 at 2, where
    // zooming in is possible, and Alt+X at 3, because zooming out at 2 does nothing.
    for (Case c : {Case{extended_key(0x3D), 2}, Case{alt_x(), 3}, Case{plain_key('p'), 2}}) {
        fresh_machine();
        ScratchDir dir;
        std::vector<ScriptStep> start = c.zoom == 3 ? press(plain_key('+')) : std::vector<ScriptStep>{};
        Script script = session(start + click(40, 40) + press(extended_key(0x23)) + drag(0, 0, 10, 10) + press(c.key),
                                {"1"});
        EXPECT_EQ(run_to_end(script), 0);
        EXPECT_TRUE(screen_showed("   Press ENTER to print or ESC to abort."));
        EXPECT_FALSE(std::filesystem::exists("LPT1-0001.PCL")) << int(c.key.scan);
        EXPECT_EQ(current_page().view().zoom(), c.zoom) << int(c.key.scan);
    }
}

TEST(Dialogs, LoadingAMissingNameSaysSoThenBringsBackThePreviousImage) {
    fresh_machine();
    ScratchDir dir;
    // The 'q' only answers the wait for a key after the error. The failed load must add no step,
    // so the click remains the only one.
    Script script = session(click(40, 40) + press(F3) + press(plain_key('q')), {"nothing"});
    EXPECT_EQ(run_to_end(script), 0);
    EXPECT_TRUE(screen_showed(" ERROR - File NOT found! "));
    EXPECT_TRUE(screen_showed(" Press any key to return. "));
    EXPECT_EQ(cell_picture(20, 20, 1, 1)[0], "#");
    EXPECT_EQ(undo_steps(current_page()), 1);
}

TEST(Dialogs, EscWithAButtonHeldPaintsNothingAfterTheReleaseAndTheNextClickActs) {
    const std::vector<std::pair<const char*, std::vector<ScriptStep>>> tools = {
        {"region pick", press(plain_key('e')) + std::vector<ScriptStep>{at(40, 40, 0, 3), at(40, 40, 1, 3)}},
        {"block placement", press(plain_key('c')) + drag(100, 100, 110, 110) + std::vector<ScriptStep>{at(40, 40, 1, 3)}},
        {"line drag", press(plain_key('l')) + std::vector<ScriptStep>{at(40, 40, 0, 3), at(40, 40, 1, 3)}},
        {"box drag", press(plain_key('b')) + std::vector<ScriptStep>{at(40, 40, 0, 3), at(40, 40, 1, 3)}},
    };
    for (const auto& [what, start] : tools) {
        // Esc comes with the button down over cell (25,25), and the button stays down for one more
        // step. An editor that took the held button for a new stroke would set that cell.
        ScriptStep esc = at(50, 50, 1, 3);
        esc.keys = {plain_key(27)};
        std::string image = image_after(start + std::vector<ScriptStep>{esc, at(50, 50, 1, 3), at(50, 50, 0, 3)} +
                                        click(70, 70));
        EXPECT_EQ(cell_picture(25, 25, 1, 1)[0], ".") << what << ": nothing is painted after the release";
        EXPECT_EQ(cell_picture(35, 35, 1, 1)[0], "#") << what << ": the next click acts at once";
        EXPECT_EQ(std::count(image.begin(), image.end(), '#'), 1) << what;
        EXPECT_EQ(undo_steps(current_page()), 1) << what;
    }
}

TEST(TextScreen, ThePointerNeverPutsBackACellWrittenUnderIt) {
    fresh_machine();
    text_mode();
    the_mouse.show();
    // In text mode a column is 4 mouse units wide and a row 8 high: x 20 is column 5, and (200,80)
    // is column 50 of row 10.
    script_start(Script{{at(20, 0, 0, 1), at(200, 80, 0, 1)}});
    the_mouse.poll();  // the pointer inverts column 5 of row 0
    // The X falls on column 5, under the pointer. Moving away must not bring back the cell as it
    // was before the print.
    console_print("12345X");
    the_mouse.poll();  // and moves away
    // A text cell holds its attribute in the high byte and the character in the low one. 0x07 is
    // the normal attribute, and the pointer swaps its halves to 0x70.
    EXPECT_EQ(vga().text[5], 0x0700 | 'X');
    EXPECT_EQ(vga().text[10 * 80 + 50] >> 8, 0x70) << "the pointer is drawn at its new cell";
}
