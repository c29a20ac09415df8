// The print dialog, the PCL job it sends, and the printer ports' sinks.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "canvas/canvas.h"
#include "pc/mouse_driver.h"
#include "pc/printer_port.h"
#include "print/print.h"
#include "tests/test_support.h"

namespace {
// Plays whole editor sessions from scripts and checks what the print dialog showed and what
// reached the printer sink. print_session builds the key and pointer steps, run_program plays
// them, and the recorded screens and the written job are then read back, the job through decode. A
// sink variable has to be set after SetUp, which clears it, and before run_program. Pointer
// coordinates are twice the cell coordinates, so a drag to (8, 4) marks 4 x 2 cells.
const ScriptKey ALT_H = extended_key(0x23);

// A print session: the region dragged from (0, 0) to (x2, y2), the factor lines, then the key.
Script print_session(int x2, int y2, std::deque<std::string> lines, char final_key,
                     std::vector<ScriptStep> before = {}) {
    Script script;
    // The steps of before run ahead of Alt+H, so that a test can paint cells first. They shift
    // what follows: the final key sits at index before.size() + 5, which the Esc tests rely on.
    script.steps = before;
    script.steps.push_back(keys({ALT_H}, 2));
    for (ScriptStep s : {at(0, 0, 0, 4), at(0, 0, 1, 4), at(x2, y2, 1, 4), at(x2, y2, 0, 4)}) script.steps.push_back(s);
    script.steps.push_back(keys({plain_key(final_key)}, 2));
    ScriptStep after = at(300, 170, 0, 4);
    after.keys = {plain_key('z')};  // answers an error's "Press any key", if one comes
    script.steps.push_back(after);
    script.steps.push_back(keys({alt_x()}));
    script.steps.push_back(keys({plain_key('y')}));  // quits a changed image
    script.lines = std::move(lines);
    return script;
}

// The text screen while the dialog waited for its final key, as rows without trailing blanks.
std::vector<std::string> dialog_rows() {
    std::vector<std::string> rows;
    const std::string& screen = script_waiting_screens().at(0);
    for (int r = 0; r < 25; ++r) {
        std::string row = screen.substr(r * 80, 80);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> table_rows() {
    std::vector<std::string> table;
    // The table's rows have the x before the factor, while the zoom line has the number first, as
    // in "12 x Zoom", so the prefix tells them apart.
    for (const std::string& row : dialog_rows())
        if (row.starts_with("   x")) table.push_back(row);
    return table;
}

bool any_screen_shows(const std::string& text) {
    for (const std::string& s : script_waiting_screens())
        if (s.find(text) != std::string::npos) return true;
    return false;
}

// A PCL raster job decoded back into rows of '#' and '.', one per image row, after checking
// that each image row is sent 8 x factor times with its own row command.
struct Job {
    int dpi = -1;
    std::vector<std::string> rows;
    // Empty for a well-formed job. A wrong sequence ends the decoding at once; the checks after it
    // go on and keep the last fault found.
    std::string error;
};

Job decode(const std::string& bytes, int factor) {
    Job job;
    size_t p = 0;
    // Moves p past the text when it stands there, else leaves p alone. The message drops the first
    // character, which is the escape byte in the longer sequences.
    auto expect = [&](const std::string& text) {
        if (bytes.compare(p, text.size(), text) != 0) {
            job.error = "expected " + text.substr(1) + " at byte " + std::to_string(p);
            return false;
        }
        p += text.size();
        return true;
    };
    auto number = [&] {
        size_t start = p;
        while (p < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[p]))) ++p;
        return start == p ? -1 : std::stoi(bytes.substr(start, p - start));
    };
    if (!expect("\x1B*t")) return job;
    job.dpi = number();
    if (!expect("R") || !expect("\x1B*r0A")) return job;
    std::vector<std::string> raster;
    // Collects raster rows until something other than a row command comes. The data is taken by
    // the command's byte count, not by a search for its end, so it may hold any value.
    while (bytes.compare(p, 3, "\x1B*b") == 0) {
        p += 3;
        int count = number();
        if (!expect("W")) return job;
        std::string row = bytes.substr(p, static_cast<size_t>(count));
        p += static_cast<size_t>(count);
        raster.push_back(row);
    }
    if (!expect("\x1B*rB") || !expect("\x1B&l0H")) return job;
    if (p != bytes.size()) job.error = "bytes after the eject";
    // One image row takes 8 x factor raster rows, 16 at factor 2. The first of each group stands
    // for it, and the others must equal it; a group cut short at the end is a fault too.
    for (size_t r = 0; r < raster.size(); r += 8 * factor) {
        for (size_t k = r; k < r + 8 * factor; ++k)
            if (k >= raster.size() || raster[k] != raster[r]) job.error = "a row not repeated 8 x factor times";
        std::string pixels;
        // A raster byte is eight dots, so a pixel 8 x factor dots wide takes factor bytes, each
        // 0xFF for black or 0 for white. An empty raster row gives an empty picture row.
        for (size_t i = 0; i < raster[r].size(); i += factor) {
            bool black = static_cast<unsigned char>(raster[r][i]) == 0xFF;
            for (int f = 0; f < factor; ++f)
                if ((static_cast<unsigned char>(raster[r][i + f]) == 0xFF) != black ||
                    (!black && raster[r][i + f] != 0))
                    job.error = "a pixel's bytes differ";
            pixels += black ? '#' : '.';
        }
        job.rows.push_back(pixels);
    }
    return job;
}

class PrintTest : public testing::Test {
protected:
    // Tests with several runs call this again between them. It clears the sink variables, also
    // those inherited from the shell, but leaves dir alone, so files from an earlier run are still
    // there.
    void SetUp() override {
        fresh_machine();
        unsetenv("VELDOR_LPT1");
        unsetenv("VELDOR_LPT2");
    }
    void TearDown() override {
        unsetenv("VELDOR_LPT1");
        unsetenv("VELDOR_LPT2");
    }
    ScratchDir dir;
};
}  // namespace

TEST_F(PrintTest, ScaleTablesEndAtTheRowThatReaches85Inches) {
    struct Case {
        int resolution, x2, y2;
        std::vector<std::string> rows;
    };
    // The table ends at the first factor whose width reaches 8.5 inches. 159 cells at 300 dpi and
    // x2 make 159 x 8 x 2 / 300 = 8.48 inches, shown as 8.5 but still below the limit, so x3
    // follows. The drag to (319, 199) is cut to the image's 159 x 93 cells, hence a height of 93 x
    // 8 / 300 = 2.5 inches.
    const std::vector<Case> cases = {
        {4, 160, 80, {"   x 1   -   2.1\"  by  1.1\"", "   x 2   -   4.3\"  by  2.1\"", "   x 3   -   6.4\"  by  3.2\"",
                      "   x 4   -   8.5\"  by  4.3\""}},
        {4, 319, 199, {"   x 1   -   4.2\"  by  2.5\"", "   x 2   -   8.5\"  by  5.0\"", "   x 3   -   12.7\"  by  7.4\""}},
        {1, 319, 199, {"   x 1   -   17.0\"  by  9.9\""}},
    };
    for (const Case& c : cases) {
        SetUp();
        write_file_bytes("VELDOR.CFG", "RES " + std::to_string(c.resolution) + " PORT 0");
        EXPECT_EQ(run_program(print_session(c.x2, c.y2, {"1"}, 27)), 0);
        EXPECT_EQ(table_rows(), c.rows) << c.x2 << " x " << c.y2 << " at index " << c.resolution;
    }
    SetUp();
    write_file_bytes("VELDOR.CFG", "RES 4 PORT 0");
    // Ten cells stay below the limit, so the table stops at x10 instead, with 10 x 8 x 10 / 300 =
    // 2.67 inches.
    EXPECT_EQ(run_program(print_session(20, 10, {"1"}, 27)), 0);
    EXPECT_EQ(table_rows().size(), 10u);
    EXPECT_EQ(table_rows().back(), "   x10   -   2.7\"  by  1.3\"");
    EXPECT_EQ(dialog_rows()[0], " PRINT to PCL printer");
    EXPECT_EQ(dialog_rows()[2], " Image is: 10 by 5");
}

TEST_F(PrintTest, ThePromptAsksAgainUntilAFactorFrom1To99) {
    write_file_bytes("VELDOR.CFG", "RES 4 PORT 0");
    // Six refused answers and then 12 make seven prompts. The accepted factor gives 10 x 8 x 12 /
    // 300 = 3.2 inches.
    EXPECT_EQ(run_program(print_session(20, 10, {"0", "-1", "", "text", "100", "99999", "12"}, 27)), 0);
    int prompts = 0;
    for (const std::string& row : dialog_rows()) prompts += row.starts_with(" Scale factor:");
    EXPECT_EQ(prompts, 7);
    // Kept in a variable because dialog_rows returns a new vector at each call, and find needs the
    // begin and end of the same one.
    const std::vector<std::string> rows = dialog_rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "   12 x Zoom at 300 dpi. - 3.2\" by 1.6\""), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "   Output will be sent to Parallel port #1"), rows.end());
    EXPECT_FALSE(std::filesystem::exists("LPT1-0001.PCL")) << "Esc prints nothing";
}

TEST_F(PrintTest, EnterPrintsTheRegionByteForByteAtFactors1And2) {
    for (int factor : {1, 2}) {
        SetUp();
        // Cells (0, 0) and (2, 1) of a 4 x 2 region; the pen paints them first.
        std::vector<ScriptStep> paint = {at(0, 0, 1, 3), at(0, 0, 0, 3), at(4, 2, 1, 3), at(4, 2, 0, 3)};
        EXPECT_EQ(run_program(print_session(8, 4, {std::to_string(factor)}, 13, paint)), 0);
        // The factor doubles as the job's number: the scratch directory outlasts the second SetUp,
        // so the job at factor 2 becomes LPT1-0002.PCL.
        Job job = decode(read_file_bytes("LPT1-000" + std::to_string(factor) + ".PCL"), factor);
        EXPECT_EQ(job.error, "");
        EXPECT_EQ(job.dpi, 150);
        EXPECT_EQ(job.rows, (std::vector<std::string>{"#...", "..#."})) << "factor " << factor;
        EXPECT_EQ(mouse_driver_view().hide_count, 1) << "the pointer was shown again after the print";
    }
    std::string bytes = read_file_bytes("LPT1-0001.PCL");
    // The explicit length keeps the zero bytes; without it the string would end at the first one.
    // The data is one black cell and three clear ones at factor 1.
    EXPECT_EQ(bytes.substr(0, 21), std::string("\x1B*t150R\x1B*r0A\x1B*b4W\xFF\0\0\0", 21));
    // 12 bytes of opening, 16 raster rows (2 image rows x 8) of a 5-byte command and 4 data bytes,
    // then 4 bytes to end the raster and 5 to eject: 165.
    EXPECT_EQ(bytes.size(), 12u + 16 * (5 + 4) + 4 + 5);
}

TEST_F(PrintTest, ARegionOfWidth0SendsEmptyRows) {
    EXPECT_EQ(run_program(print_session(0, 4, {"1"}, 13)), 0);
    std::string expected = "\x1B*t150R\x1B*r0A";
    // A drag down to 4 is 2 cells high, so 16 rows still go out, each with a count of 0.
    for (int i = 0; i < 16; ++i) expected += "\x1B*b0W";
    expected += "\x1B*rB\x1B&l0H";
    EXPECT_EQ(read_file_bytes("LPT1-0001.PCL"), expected);
}

TEST_F(PrintTest, JobsNeverOverwriteEarlierOnesAndPort2UsesTheSecondSink) {
    EXPECT_EQ(run_program(print_session(4, 4, {"1"}, 13)), 0);
    fresh_machine();
    EXPECT_EQ(run_program(print_session(4, 4, {"1"}, 13)), 0);
    EXPECT_TRUE(std::filesystem::exists("LPT1-0001.PCL"));
    EXPECT_TRUE(std::filesystem::exists("LPT1-0002.PCL"));

    fresh_machine();
    // PORT counts from 0, so 1 is the port shown as #2, whose sink is VELDOR_LPT2.
    write_file_bytes("VELDOR.CFG", "RES 3 PORT 1");
    setenv("VELDOR_LPT2", "second.pcl", 1);
    EXPECT_EQ(run_program(print_session(4, 4, {"1"}, 13)), 0);
    const std::vector<std::string> rows = dialog_rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "   Output will be sent to Parallel port #2"), rows.end());
    EXPECT_EQ(decode(read_file_bytes("second.pcl"), 1).rows, (std::vector<std::string>{"..", ".."}));
    EXPECT_FALSE(std::filesystem::exists("LPT1-0003.PCL"));
}

TEST_F(PrintTest, AFailingSinkIsReportedWithItsCauseAndTheEditorGoesOn) {
    struct Case {
        const char* sink;
        const char* cause;  // the line under the error
    } cases[] = {
        {"/nonexistent-folder/job.pcl", " /nonexistent-folder/job.pcl: No such file or directory"},
        {"/dev/full", " No space left on device"},
        {".", " .: Is a directory"},
        {"|cat > /dev/null; exit 3", " the printer command exited with status 3"},
        {"|cat > /dev/null; echo 'lp: no default destination' >&2; exit 1",
         " the printer command exited with status 1: lp: no default destination"},
        {"|true", " the printer command stopped reading the job"},
        {"|", " VELDOR_LPT1 names an empty printer command"},
        {"|  ", " VELDOR_LPT1 names an empty printer command"},
    };
    for (const Case& c : cases) {
        SetUp();
        setenv("VELDOR_LPT1", c.sink, 1);
        std::vector<ScriptStep> paint = {at(0, 0, 1, 3), at(0, 0, 0, 3)};
        // The job is about 1 MB: 150 x 90 cells at factor 3 give 2160 raster rows of 450 bytes. A
        // small job could fit into the pipe's buffer and be written in full before the exit of
        // "true" is noticed.
        EXPECT_EQ(run_program(print_session(300, 180, {"3"}, 13, paint)), 0) << c.sink;
        std::vector<std::string> rows;  // the screen that waits for a key after the error
        for (const std::string& screen : script_waiting_screens()) {
            if (screen.find(" ERROR - Job NOT printed!") == std::string::npos) continue;
            for (int r = 0; r < 25; ++r) {
                std::string row = screen.substr(r * 80, 80);
                while (!row.empty() && row.back() == ' ') row.pop_back();
                rows.push_back(row);
            }
        }
        auto error = std::find(rows.begin(), rows.end(), " ERROR - Job NOT printed!");
        ASSERT_NE(error, rows.end()) << c.sink;
        ASSERT_LT(error + 2, rows.end()) << c.sink;
        EXPECT_EQ(error[1], c.cause) << c.sink;
        EXPECT_EQ(error[2], " Press any key to return.") << c.sink;
        EXPECT_EQ(cell_picture(0, 0, 2, 1), (std::vector<std::string>{"#."})) << "the canvas came back";
    }
    SetUp();
    setenv("VELDOR_LPT1", "|cat > piped.pcl", 1);
    EXPECT_EQ(run_program(print_session(4, 2, {"1"}, 13)), 0);
    EXPECT_FALSE(any_screen_shows(" ERROR - Job NOT printed! "));
    EXPECT_EQ(decode(read_file_bytes("piped.pcl"), 1).rows, (std::vector<std::string>{".."}));
}

namespace {
// True while the process whose number the sink command wrote into cmd.pid still runs.
bool command_still_runs() {
    std::string pid = read_file_bytes("cmd.pid");
    if (pid.empty()) return false;
    // Signal 0 sends nothing and just tests for the process. A failure other than ESRCH, such as a
    // lack of permission, still means that it exists.
    return ::kill(std::stoi(pid), 0) == 0 || errno != ESRCH;
}
}  // namespace

TEST_F(PrintTest, AStalledSlowOrUnreadSinkNeverHoldsTheEditorAndEscCancelsAtOnce) {
    // exec lets sleep take over the shell's process, so the number written by echo $$ is also that
    // of the sleep that has to be gone afterwards.
    const char* STALLS = "|echo $$ > cmd.pid; exec sleep 600";                     // never reads
    const char* LINGERS = "|echo $$ > cmd.pid; cat > /dev/null; exec sleep 600";  // reads, never exits
    struct Case {
        const char* what;
        const char* sink;  // nullptr: the default numbered files
        int x2, y2;        // the region's corner: (300, 180) is far more than a pipe holds
        const char* factor;
        bool esc;          // Esc right after the Enter that starts the job
        bool error_shown;
        const char* also_shown;  // "" for nothing more
        const char* gone;        // a file that must not be left behind, "" for none
    };
    const std::vector<Case> cases = {
        {"a command that stops reading fails after 30 s", STALLS, 300, 180, "3", false, true, "% sent ", ""},
        {"a command that never exits is stopped after 60 s", LINGERS, 4, 2, "1", false, true,
         "   Waiting for the printer command... ESC stops it. ", ""},
        {"a FIFO without a reader fails at once", "printer.fifo", 4, 2, "1", false, true, "", ""},
        {"Esc ends a command that stalls", STALLS, 300, 180, "10", true, false, "", ""},
        {"Esc ends a command waited for", LINGERS, 4, 2, "1", true, false, "", ""},
        {"Esc removes the numbered file", nullptr, 300, 180, "10", true, false, "", "LPT1-0001.PCL"},
        {"Esc removes a named file the job created", "new.pcl", 300, 180, "10", true, false, "", "new.pcl"},
    };
    for (const Case& c : cases) {
        SetUp();
        ::mkfifo("printer.fifo", 0644);
        if (c.sink != nullptr) setenv("VELDOR_LPT1", c.sink, 1);
        std::vector<ScriptStep> paint = {at(0, 0, 1, 3), at(0, 0, 0, 3)};
        Script script = print_session(c.x2, c.y2, {c.factor}, 13, paint);
        // The two paint steps, Alt+H and the four pointer steps come first, so this index is the
        // step with Enter. Added to the same step, Esc follows it directly, while the job is under
        // way.
        if (c.esc) script.steps[paint.size() + 5].keys.push_back(plain_key(27));
        // At 1000 ms a pump, the limits of 30 s and 60 s named in the cases pass in a few dozen
        // pumps, without the test lasting that long.
        script.ms_per_pump = 1000;
        EXPECT_EQ(run_program(script), 0) << c.what;
        EXPECT_EQ(any_screen_shows(" ERROR - Job NOT printed! "), c.error_shown) << c.what;
        if (c.also_shown[0] != '\0') {
            EXPECT_TRUE(any_screen_shows(c.also_shown)) << c.what;
        }
        EXPECT_FALSE(command_still_runs()) << c.what;
        if (c.gone[0] != '\0') {
            EXPECT_FALSE(std::filesystem::exists(c.gone)) << c.what;
        }
        EXPECT_EQ(cell_picture(0, 0, 2, 1), (std::vector<std::string>{"#."})) << c.what << ": the canvas came back";
    }
}

TEST_F(PrintTest, EscKeepsAFileThatWasThereBeforeTheJob) {
    write_file_bytes("old.pcl", "kept");
    setenv("VELDOR_LPT1", "old.pcl", 1);
    Script script = print_session(300, 180, {"10"}, 13);
    // With no steps before Alt+H, the step with Enter is number 5. Unlike new.pcl in the test
    // above, this file was not created by the job, so the cancel must not remove it.
    script.steps[5].keys.push_back(plain_key(27));
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(std::filesystem::exists("old.pcl"));
}

TEST(PrintedInches, AreTheSizeOverTheResolutionTimes8TimesTheFactorInSinglePrecision) {
    EXPECT_FLOAT_EQ(printed_inches(80, 300, 4), 80.0f / 300.0f * 8.0f * 4.0f);
    EXPECT_LT(printed_inches(159, 300, 2), 8.5f);
    EXPECT_GE(printed_inches(80, 300, 4), 8.5f);
}
