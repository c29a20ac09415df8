// The journal as the editor keeps it: when it is written, what ends it, the question at
// the next start, and a state folder that takes nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "grobfile/image_files.h"
#include "services/journal.h"
#include "services/process.h"
#include "services/wake.h"
#include "shell/journal_keeper.h"
#include "tests/test_support.h"

namespace {

// 200 polls of 5 ms are 1000 ms, so the waits below can be written as parts or multiples of a
// second.
constexpr int POLLS_A_SECOND = 200;  // the script's clock: 5 ms a poll

const ScriptKey F2 = extended_key(0x3C);

std::vector<ScriptStep> wait_polls(int polls) { return {at(300, 170, 0, polls)}; }

// SIGKILL cannot be caught, so no handler and no exit code of the editor gets to write or remove
// the journal.
std::vector<ScriptStep> kill_step() {
    ScriptStep step;
    step.signal = SIGKILL;
    return {step};
}

// Runs the program in the death test's child until SIGKILL ends it, as the OOM killer would.
void run_until_killed(const Script& script) {
    process_start();
    run_program(script);
}

// The image of the one journal that no editor holds, "none", or "unreadable".
std::string abandoned_journal() {
    // Finding a journal also takes hold of it. Each entry is released before the return, so that a
    // later search or a program run in this same process can find it again.
    std::vector<JournalEntry> found = journal_find_abandoned();
    // Starts from the failing answer and replaces it only when the one journal reads back as an
    // image, so an unreadable file is never taken for "none".
    std::string result = found.empty() ? "none" : "unreadable";
    if (found.size() > 1) result = std::to_string(found.size()).append(" journals");
    Image image;
    ImageFacts facts;
    if (found.size() == 1 && read_image_file(found[0].grob_path.c_str(), image, facts) == 0) result = set_pixels_text(image);
    for (const JournalEntry& entry : found) journal_release(entry);
    return result;
}

// A cell is two screen pixels wide and high, so the drag from 0,0 to 317,185 ends in cell 317 / 2
// = 158, 185 / 2 = 92. The state folder test below finds that size, 158 92, in the saved file.
std::vector<ScriptStep> whole_region() { return {at(0, 0, 0, 4), at(0, 0, 1, 4), at(317, 185, 1, 4), at(317, 185, 0, 4)}; }

// The script runs in a child that EXPECT_EXIT starts, so the kill spares the test itself. What the
// child wrote stays on disk for the parent to find, and the child's hold on it ends with the
// child.
void leave_journal_of(const std::vector<ScriptStep>& steps, std::deque<std::string> lines = {}) {
    Script script;
    script.lines = std::move(lines);
    script.steps = steps + kill_step();
    // The empty pattern accepts whatever the child wrote to stderr; only the way it ended is
    // checked.
    EXPECT_EXIT(run_until_killed(script), testing::KilledBySignal(SIGKILL), "");
}

}  // namespace

TEST(JournalKeeper, IsDueASecondAfterTheLastChangeAndFiveAfterTheFirstAtTheLatest) {
    struct Case {
        unsigned first_ms, last_ms, due_ms;
    };
    // The result is the earlier of last + 1000 and first + 5000. For 0 and 4500 that is 5000
    // rather than 5500, for 100 and 9000 it is 5100. In the last case the sum wraps past 32 bits
    // to 744, so a plain "smaller is earlier" on the raw clock values would go wrong near the
    // wrap.
    for (const Case& c : std::vector<Case>{{0, 0, 1000}, {0, 3000, 4000}, {0, 4500, 5000}, {100, 9000, 5100},
                                           {0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u + 1000}}) {
        EXPECT_EQ(journal_due_ms(c.first_ms, c.last_ms), c.due_ms) << c.first_ms << " " << c.last_ms;
    }
}

TEST(JournalKeeper, AKillLosesAtMostTheLastSecondAndALongStrokeIsWrittenWhileItGoesOn) {
    // A stroke across the canvas that moves every 100 ms for 7 s.
    std::vector<ScriptStep> stroke = {at(10, 100, 0, 2)};
    // Each of the 70 steps moves two pixels, one cell, and lasts 20 polls or 100 ms. A second
    // without change never comes, so only the five-second limit can cause a write before the kill.
    for (int i = 0; i < 70; ++i) stroke.push_back(at(10 + 2 * i, 100, 1, POLLS_A_SECOND / 10));
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::string journal;
    };
    // The first two cases stand a quarter second on either side of the one-second wait: 150 polls
    // are too few, 250 are enough. The last needs the first wait to be long enough for a write, so
    // that "none" means the written journal was removed again.
    const std::vector<Case> cases = {
        {"killed 0.75 s after a click", click(20, 20) + wait_polls(POLLS_A_SECOND * 3 / 4), "none"},
        {"killed 1.25 s after a click", click(20, 20) + wait_polls(POLLS_A_SECOND * 5 / 4), "159x93: 10,10"},
        {"a click taken back before the write", click(20, 20) + keys({plain_key(0x1A)}) + wait_polls(POLLS_A_SECOND * 2),
         "none"},
        {"a click taken back after the write",
         click(20, 20) + wait_polls(POLLS_A_SECOND * 2) + keys({plain_key(0x1A)}) + wait_polls(POLLS_A_SECOND * 2), "none"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        leave_journal_of(c.steps);
        EXPECT_EQ(abandoned_journal(), c.journal) << c.what;
    }
    fresh_machine();
    ScratchDir dir;
    leave_journal_of(stroke);
    std::string journal = abandoned_journal();
    // Written at 5 s into the stroke, about cell 25; the stroke went on to cell 74.
    EXPECT_NE(journal.find(" 20,50"), std::string::npos) << journal;
    // The pointer gets to cell 20 about 1.5 s into the stroke and to cell 70 only after 6.5 s. A
    // write at 5 s has the first and not the second.
    EXPECT_EQ(journal.find(" 70,50"), std::string::npos) << journal;
}

TEST(JournalKeeper, YRestoresTheImageMarkedChangedAndACleanExitThenLeavesNothingToAsk) {
    fresh_machine();
    ScratchDir dir;
    leave_journal_of(click(20, 20) + click(40, 42) + wait_polls(POLLS_A_SECOND * 2));
    // Y at the start question; Alt+X then asks about the changed image; N there, so the
    // drawing can be looked at; then Alt+X and Y end it cleanly.
    Script script;
    script.steps = {keys({plain_key('y')}, 3), at(300, 170, 0, 3), keys({alt_x()}, 3), keys({plain_key('n')}, 3),
                    at(300, 170, 0, 3)};
    std::string out;
    // The second start must find what the killed one left, so the scratch folder stays the same
    // one across this call.
    fresh_machine();
    // The restored image is still marked changed after the N, so the second Alt+X asks again and
    // needs a Y of its own to end the program.
    script.steps = script.steps + keys({alt_x()}, 3) + keys({plain_key('y')});
    EXPECT_EQ(run_program(script, {"OTHER.GRO"}, &out), 0);
    EXPECT_TRUE(screen_showed(" An image was not saved when Veldor last stopped: "));
    EXPECT_TRUE(screen_showed(" (no name), 159 x 93, changed "));
    EXPECT_TRUE(screen_showed(" Restore it (Y/N)? "));
    EXPECT_TRUE(screen_showed(" Quit anyway (Y/N)? ")) << "the restored image counts as changed";
    // The picture starts at cell 9,9. The click at 20,20 set cell 10,10, which is row 1, column 1
    // of it; the click at 40,42 set cell 20,21, row 12, column 11.
    EXPECT_EQ(document_picture(9, 9, 13, 13)[1], ".#...........");
    EXPECT_EQ(document_picture(9, 9, 13, 13)[12], "...........#.");
    EXPECT_EQ(abandoned_journal(), "none") << "the clean exit removed the journal it took";
    EXPECT_TRUE(journal_list_kept().empty());
}

TEST(JournalKeeper, NKeepsTheJournalAsideAndEscLeavesItForTheNextStart) {
    struct Case {
        ScriptKey answer;
        std::string abandoned_after;
        size_t kept_after;
    };
    // N moves the journal to kept/, so no later start asks about it. Esc (27) moves nothing, and
    // the same image is found again.
    for (const Case& c : std::vector<Case>{{plain_key('N'), "none", 1}, {plain_key(27), "159x93: 10,10", 0}}) {
        fresh_machine();
        ScratchDir dir;
        leave_journal_of(click(20, 20) + wait_polls(POLLS_A_SECOND * 2));
        fresh_machine();
        EXPECT_EQ(run_program(session({keys({c.answer}, 3)})), 0);
        EXPECT_TRUE(screen_showed(" Restore it (Y/N)? "));
        EXPECT_EQ(document_picture(10, 10, 1, 1)[0], ".") << "the start's clear image";
        // This search runs in the process that ran the editor, so it also shows that the editor
        // gave up its hold on the journal after Esc.
        EXPECT_EQ(abandoned_journal(), c.abandoned_after);
        EXPECT_EQ(journal_list_kept().size(), c.kept_after);
    }
}

TEST(JournalKeeper, AJournalThatCannotBeReadIsKeptAsideWithOneLineAndNoQuestion) {
    fresh_machine();
    ScratchDir dir;
    std::string folder = journal_folder(true);
    // The image file stands alone, with neither side file nor lock, and still counts as a journal
    // to be dealt with.
    write_file_bytes(folder + "/journal-20260101-000000-1.GRO", "not a GROB at all");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(session({})), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Veldor: the journal journal-20260101-000000-1.GRO cannot be read; it is moved to " + folder +
                       "/kept\n");
    EXPECT_FALSE(screen_showed(" Restore it (Y/N)? "));
    EXPECT_EQ(journal_list_kept().size(), 1u);
}

TEST(JournalKeeper, AWholeSaveRemovesTheJournalARegionSaveDoesNot) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> region;
        std::string journal;
    };
    const std::vector<Case> cases = {
        {"the whole image", whole_region(), "none"},
        {"a region without the second cell", {at(0, 0, 0, 4), at(0, 0, 1, 4), at(30, 30, 1, 4), at(30, 30, 0, 4)},
         "159x93: 10,10 50,50"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        // The wait before F2 lets the journal be written, so "none" means the save removed it. The
        // wait after the save gives a write that was still pending the time to bring it back
        // before the kill.
        leave_journal_of(click(20, 20) + click(100, 100) + wait_polls(POLLS_A_SECOND * 2) + keys({F2}, 2) + c.region +
                             wait_polls(POLLS_A_SECOND * 2),
                         {"saved"});
        EXPECT_TRUE(std::filesystem::exists("saved.GRO")) << c.what;
        EXPECT_EQ(abandoned_journal(), c.journal) << c.what;
    }
}

TEST(JournalKeeper, ASecondCloseDuringTheQuitQuestionQuitsAndKeepsTheJournal) {
    fresh_machine();
    ScratchDir dir;
    ScriptStep close;
    close.close_window = true;
    close.polls = 3;
    Script script;
    // Both closes come a few polls after the click, far short of a second. The first brings up the
    // quit question, the second arrives while it waits for an answer.
    script.steps = click(20, 20) + close + close;
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed(" Quit anyway (Y/N)? "));
    EXPECT_EQ(abandoned_journal(), "159x93: 10,10") << "written at the quit, though not yet due";
}

TEST(JournalKeeper, AStateFolderThatTakesNothingIsSaidOnceAndTheEditorGoesOn) {
    fresh_machine();
    ScratchDir dir;
    // A regular file stands where the state folder's parent should be, so making a folder below it
    // fails with "Not a directory" for any user, root included, which taking away permissions
    // would not achieve.
    write_file_bytes("not-a-folder", "");
    ::setenv("XDG_STATE_HOME", dir.file("not-a-folder").c_str(), 1);
    testing::internal::CaptureStderr();
    // Two clicks, each followed by two seconds, make the journal due twice, yet the exact text
    // below allows one line. The F2 save at the end shows that saving to the current folder still
    // works.
    int code = run_program(session(click(20, 20) + wait_polls(POLLS_A_SECOND * 2) + click(40, 40) +
                                       wait_polls(POLLS_A_SECOND * 2) + keys({F2}, 2) + whole_region(),
                                   {"drawn"}));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err, "Veldor: the image cannot be kept in " + dir.file("not-a-folder") +
                       "/veldor (Not a directory); the editor goes on without it\n");
    EXPECT_EQ(read_file_bytes("drawn.GRO").substr(0, HEADER.size() + 6), HEADER + "158 92");
}

TEST(StandingDeadline, StaysThroughSleepsUntilClearedAndKeepsThePassedOneAwake) {
    // The deadlines are kept outside this test, so those of earlier tests have to go first.
    wake_reset();
    wake_standing_due_at(7, 1000);
    EXPECT_EQ(wake_timeout_ms(400), 600);
    wake_drop_passed(1200);  // a sleep that served it
    EXPECT_EQ(wake_timeout_ms(1200), 0) << "a passed standing deadline keeps the host awake";
    wake_standing_due_at(7, 3000);
    EXPECT_EQ(wake_timeout_ms(1200), 1800) << "set again, it moves";
    // With the standing deadline at 3000 and this single one at 1500, the nearer one rules: 1500 -
    // 1200 = 300.
    wake_due_at(1500);
    EXPECT_EQ(wake_timeout_ms(1200), 300);
    // At 1600 the single deadline has passed and is dropped. The standing one, still ahead at
    // 3000, goes only through its own clear, and with nothing left the timeout is -1, no limit.
    wake_drop_passed(1600);
    wake_standing_clear(7);
    EXPECT_EQ(wake_timeout_ms(1600), -1);
}
