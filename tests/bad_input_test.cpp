// A table of bad input, each row with the outcome it must get; and the window closed in a dialog.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "canvas/canvas.h"
#include "host/script_host.h"
#include "services/process.h"
#include "pc/text_font.h"
#include "shell/editor.h"
#include "shell/shell.h"
#include "tests/test_support.h"

namespace {
// Feeds the editor bad files, names, settings, fonts and printers, and checks what the user would
// see. Each row of the table lays out its files in a fresh scratch folder; run_row then drives the
// program with scripted input, or calls the settings or font reader directly, and returns the
// first mismatch as text, empty for a pass. KEEP is the content of a bystander file that rows
// running the program must leave unaltered. The later tests close the window during a dialog and
// run the editor in a child process whose standard output is broken.
const std::string KEEP = HEADER + "2 1 10";

enum class Command { Load, Save, Print, Settings, CommandLine, Font };

// The rows fill this by position, so a new field belongs at the end with a default, as the last
// three have; placed earlier it would shift the existing rows. An empty canvas or settings list
// skips that check.
struct Row {
    const char* what;
    Command command;
    std::function<void()> setup;   // files in the scratch folder
    std::deque<std::string> lines;  // what the user types
    std::string argument;           // for the command line
    int exit_code;
    const char* shown;              // a text the screen or the output must show; "" for none
    std::vector<std::string> canvas;  // cells (0, 0)..(3, 0) afterwards
    bool as_nobody = false;
    std::vector<int> settings;  // the resolution and port a settings row must give, when set
    bool print_it = false;      // a print row answers the last question with Enter
};

// The font the text screen falls back on draws every printable character as a bar.
bool is_built_in_font(const TextFont& font) { return font.glyphs['A'][3] == 0x7C && font.glyphs['A'][2] == 0; }

bool any_screen_shows(const std::string& text) {
    for (const std::string& s : script_waiting_screens())
        if (s.find(text) != std::string::npos) return true;
    return false;
}

// Cell (0, 0) is painted first, so "#..." is the canvas as it was.
Script session(ScriptKey command, std::deque<std::string> lines, bool print_it = false) {
    std::vector<ScriptStep> steps = {at(0, 0, 1, 3), at(0, 0, 0, 3), keys({command}, 2)};
    if (command.scan == 0x3C || command.scan == 0x23) {  // F2 and Alt+H drag a region first
        steps = steps + std::vector<ScriptStep>{at(0, 0, 0, 3), at(0, 0, 1, 3), at(16, 4, 1, 3), at(16, 4, 0, 3)};
    }
    if (print_it) steps = steps + keys({plain_key(13)}, 2);
    steps = steps + keys({plain_key(27)}, 2);  // a key for an error's "Press any key" or the last question
    Script script = session(steps, std::move(lines));
    script.ms_per_pump = 1000;  // a printer's time-outs pass in a few hundred pumps
    return script;
}

// Runs one row; returns an empty string when its outcome held.
std::string run_row(const Row& row) {
    // The checks go exit code, shown text, canvas, then KEEP.GRO, and the first that fails is the
    // one reported. Settings and Font rows return from inside the switch and reach none of them.
    std::string out;
    int code = 0;
    switch (row.command) {
    case Command::Load: code = run_program(session(extended_key(0x3D), row.lines), {}, &out); break;
    case Command::Save: code = run_program(session(extended_key(0x3C), row.lines), {}, &out); break;
    case Command::Print: code = run_program(session(extended_key(0x23), row.lines, row.print_it), {}, &out); break;
    case Command::CommandLine: code = run_program(Script{}, {row.argument}, &out); break;
    case Command::Settings:
        read_settings();
        // Whatever the file holds, both values must land in range: 1 to 4 for the resolution, 0 or
        // 1 for the port. Exact values are compared only when the row gives them.
        if (resolution_index < 1 || resolution_index > 4 || printer_port < 0 || printer_port > 1) {
            return "settings out of range";
        }
        if (!row.settings.empty() && (resolution_index != row.settings[0] || printer_port != row.settings[1])) {
            return "settings " + std::to_string(resolution_index) + " " + std::to_string(printer_port);
        }
        return "";
    case Command::Font: {
        setenv("VELDOR_FONT", row.argument.c_str(), 1);
        bool built_in = is_built_in_font(load_text_font());
        unsetenv("VELDOR_FONT");
        return built_in ? "" : "the font was taken";
    }
    }
    if (code != row.exit_code) return "exit code " + std::to_string(code);
    if (row.shown[0] != '\0' && !any_screen_shows(row.shown) && out.find(row.shown) == std::string::npos) {
        return std::string("did not show \"") + row.shown + "\"";
    }
    if (!row.canvas.empty() && cell_picture(0, 0, 4, 1) != row.canvas) return "canvas " + cell_picture(0, 0, 4, 1)[0];
    if (read_file_bytes("KEEP.GRO") != KEEP) return "KEEP.GRO was lost";
    return "";
}

// The closure copies both strings, because it runs after the temporaries passed in by the table
// are gone.
std::function<void()> file(const std::string& name, const std::string& bytes) {
    return [=] { write_file_bytes(name, bytes); };
}

// The prompts on the last screen that waited for a key at the scale prompt.
int count_prompts() {
    // Only the last screen with a prompt is counted; adding up the screens would count a prompt
    // again for each later screen that still shows it.
    std::string last;
    for (const std::string& s : script_waiting_screens())
        if (s.find(" Scale factor:") != std::string::npos) last = s;
    int n = 0;
    for (size_t p = last.find(" Scale factor:"); p != std::string::npos; p = last.find(" Scale factor:", p + 1)) ++n;
    return n;
}
}  // namespace

TEST(BadInput, EveryRowGetsItsClearOutcome) {
    // The length is given because the bytes contain NULs, at the first of which a plain literal
    // would end. The 21 takes in the 20 written bytes and the literal's own terminator.
    const std::string garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x00\x01", 21);
    // Lengths around a line of 79 characters: long79 has no dot and would grow to 83 with .GRO,
    // dotted79 ends in its dot and fits as it is, and long80 has its dot as the 80th character, so
    // a cut to 79 leaves a name without one.
    const std::string long79(79, 'n'), dotted79 = std::string(78, 'd') + ".", long80 = std::string(79, 'e') + ".";
    const std::string long500(500, 'q'), dotted500 = std::string(499, 'p') + ".";
    // A canvas of "#..." is the painted cell untouched. The body "6" of a 4-wide image gives
    // ".##." because the digit is 0110 in bits. EDGE.GRO puts its digit after 8 + 4000 characters,
    // inside the 4,096 of a header, while LONG.GRO has 4112 before the word GROB. The port
    // -4294967295 must clamp to 0; wrapped to 32 bits it would be 1 and look valid.
    const std::vector<Row> rows = {
        {"negative size", Command::Load, file("NEG.GRO", HEADER + "-5 2 00"), {"neg"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"missing size", Command::Load, file("MISS.GRO", HEADER), {"miss"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"text for a size", Command::Load, file("TXT.GRO", HEADER + "ten two 00"), {"txt"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"zero size loads an empty image", Command::Load, file("ZERO.GRO", HEADER + "0 3 "), {"zero"}, "", 0, "", {"...."}},
        {"oversized", Command::Load, file("HUGE.GRO", HEADER + "2049 2048 00"), {"huge"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"junk among the digits", Command::Load, file("JUNK.GRO", HEADER + "8 2 ZZZZ"), {"junk"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"truncated body loads with clear pixels", Command::Load, file("CUT.GRO", HEADER + "4 2 6"), {"cut"}, "", 0, "", {".##."}},
        {"binary garbage", Command::Load, file("BIN.GRO", garbage), {"bin"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"a directory named X.GRO", Command::Load, [] { ::mkdir("X.GRO", 0755); }, {"x"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"a file without read permission", Command::Load, [] { write_file_bytes("LOCK.GRO", KEEP); ::chmod("LOCK.GRO", 0); },
         {"lock"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}, true},
        {"a name that does not exist", Command::Load, [] {}, {"none"}, "", 0, "", {"#..."}},
        {"empty settings file", Command::Settings, file("VELDOR.CFG", ""), {}, "", 0, "", {}},
        {"binary settings file", Command::Settings, file("VELDOR.CFG", garbage + "\xff 99999999999 \x01 -999999999999"), {}, "", 0, "", {}},
        {"10,000-character words", Command::Settings, file("VELDOR.CFG", std::string(10000, 'w') + " 2 " + std::string(10000, 'v') + " 1"), {}, "", 0, "", {}},
        {"79 characters needing .GRO", Command::Save, [] {}, {long79}, "", 0, " ERROR - File NOT saved! ", {"#..."}},
        {"79 characters with a dot", Command::Save, [] {}, {dotted79}, "", 0, "", {"#..."}},
        {"80 characters, the dot past the line's end", Command::Save, [] {}, {long80}, "", 0, " ERROR - File NOT saved! ", {"#..."}},
        {"500 characters", Command::Save, [] {}, {long500}, "", 0, " ERROR - File NOT saved! ", {"#..."}},
        {"500 characters with a dot", Command::Save, [] {}, {dotted500}, "", 0, " ERROR - File NOT saved! ", {"#..."}},
        {"a 500-character argument", Command::CommandLine, [] {}, {}, long500, 1, " not found \n", {}},
        {"an 80-character argument with a dot", Command::CommandLine, [] {}, {}, long80, 1, " not found \n", {}},
        {"a FIFO as an image", Command::Load, [] { ::mkfifo("PIPE.GRO", 0644); }, {"pipe"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"/dev/zero through a link", Command::Load, [] { ::symlink("/dev/zero", "ZLINK.GRO"); }, {"zlink"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"a 4 GB sparse file", Command::Load, [] { write_file_bytes("SPARSE.GRO", ""); ::truncate("SPARSE.GRO", 4LL << 30); },
         {"sparse"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"a header past its 4,096 bytes", Command::Load, file("LONG.GRO", "%%HP: T(1);\n" + std::string(4100, ' ') + "GROB 2 1 10"),
         {"long"}, "", 0, " ERROR - File NOT loaded! ", {"#..."}},
        {"a header just inside its bound", Command::Load, file("EDGE.GRO", "GROB 4 1" + std::string(4000, '\n') + "6"),
         {"edge"}, "", 0, "", {".##."}},
        {"control characters in names are shown as ?", Command::Load,
         [] { write_file_bytes("A\nB.GRO", KEEP); write_file_bytes(std::string("C\x01\x1b[2J\x7f.GRO"), KEEP); }, {"none"}, "", 0,
         "C??[2J?   2 x  1", {"#..."}},
        {"a read-only file is not replaced", Command::Save, [] { ::chmod("KEEP.GRO", 0444); }, {"keep"}, "", 0,
         " ERROR - File NOT saved! ", {"#..."}},
        {"another user's file is not replaced", Command::Save, [] { ::chmod("KEEP.GRO", 0644); }, {"keep"}, "", 0,
         " ERROR - File NOT saved! ", {"#..."}, true},
        {"a FIFO as the save target", Command::Save, [] { ::mkfifo("FIFO.GRO", 0644); }, {"fifo"}, "", 0, " ERROR - File NOT saved! ", {"#..."}},
        {"a link to /dev/null as the save target", Command::Save, [] { ::symlink("/dev/null", "NULL.GRO"); }, {"null"}, "", 0,
         " ERROR - File NOT saved! ", {"#..."}},
        {"a FIFO as the settings file", Command::Settings, [] { ::mkfifo("VELDOR.CFG", 0644); }, {}, "", 0, "", {}, false, {3, 0}},
        {"/dev/zero as the settings file", Command::Settings, [] { ::symlink("/dev/zero", "VELDOR.CFG"); }, {}, "", 0, "", {}, false, {3, 0}},
        {"numbers beyond 16 bits clamp", Command::Settings, file("VELDOR.CFG", "RESOLUTION 99999999999999999999 PORT 4294967297"), {}, "", 0, "", {},
         false, {4, 1}},
        {"negative numbers beyond 16 bits clamp", Command::Settings, file("VELDOR.CFG", "R -99999999999999999999 P -4294967295"), {}, "", 0, "",
         {}, false, {1, 0}},
        {"a FIFO as the font", Command::Font, [] { ::mkfifo("FONT.PSF", 0644); }, {}, "FONT.PSF", 0, "", {}},
        {"a font that maps no printable character", Command::Font, [] {
             std::string font("\x36\x04\x02\x10", 4);  // PSF 1, 256 glyphs of 16 rows, with a table
             font += std::string(256 * 16, '\x7e');
             // The table lists each glyph's characters as 16-bit little-endian codes ended by FF
             // FF. Glyphs 0 to 31 get U+0100 and the other 224 get none, so no printable ASCII
             // character is mapped. The lengths are explicit because the longer entry begins with
             // a NUL.
             for (int g = 0; g < 256; ++g) font += std::string(g < 32 ? "\x00\x01\xff\xff" : "\xff\xff", g < 32 ? 4 : 2);
             write_file_bytes("ODD.PSF", font);
         }, {}, "ODD.PSF", 0, "", {}},
        {"/dev/zero on the command line", Command::CommandLine, [] {}, {}, "/dev/./zero", 1, "\n Error: /dev/./zero is not a GROB file \n", {}},
        {"a FIFO on the command line", Command::CommandLine, [] { ::mkfifo("PIPE.GRO", 0644); }, {}, "pipe", 1, " is not a GROB file \n", {}},
        {"a directory on the command line", Command::CommandLine, [] { ::mkdir("D.GRO", 0755); }, {}, "d", 1, " is not a GROB file \n", {}},
        {"an unreadable file on the command line", Command::CommandLine, [] { write_file_bytes("LOCK.GRO", KEEP); ::chmod("LOCK.GRO", 0); }, {},
         "lock", 1, "\n Error: lock.GRO cannot be read \n", {}, true},
        {"a control character on the command line", Command::CommandLine, [] {}, {}, "x\ny\x1b", 1, "\n Error: x?y?.GRO not found \n", {}},
        {"print factors 0, -5, 100, 99999 and text asked again", Command::Print, [] {}, {"0", "-5", "100", "99999", "ten", "1"},
         "", 0, "", {"#..."}},
        {"a printer command that never reads nor exits", Command::Print, [] { setenv("VELDOR_LPT1", "|exec sleep 600", 1); }, {"1"}, "", 0,
         " ERROR - Job NOT printed! ", {"#..."}, false, {}, true},
        {"a FIFO sink that no one reads", Command::Print, [] { ::mkfifo("LPT.FIFO", 0644); setenv("VELDOR_LPT1", "LPT.FIFO", 1); }, {"1"}, "",
         0, " ERROR - Job NOT printed! ", {"#..."}, false, {}, true},
    };
    for (const Row& row : rows) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("KEEP.GRO", KEEP);
        row.setup();
        std::string failure;
        // Root passes file permission checks, so a row about them would prove nothing there. Under
        // root a child gives up its privileges, in a folder opened to everyone; any other user
        // runs the row directly.
        if (row.as_nobody && ::geteuid() == 0) {
            ::chmod(dir.path().c_str(), 0777);
            pid_t child = ::fork();
            if (child == 0) {
                // The group goes first, since after setuid the process may no longer change it.
                // _exit runs no destructors, so the child does not clean up the scratch folder
                // object it shares with the parent; the reason for a failure shrinks to status 1.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
                ::_exit(run_row(row).empty() ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure = "failed as an unprivileged user";
        } else {
            failure = run_row(row);
        }
        // Some print rows set this in their setup; left behind, it would send a later row's job to
        // their sink.
        unsetenv("VELDOR_LPT1");
        EXPECT_EQ(failure, "") << row.what;
        if (row.command == Command::Print && !row.print_it) {
            // One prompt for each of the five refused answers, 0, -5, 100, 99999 and ten, and a
            // sixth that takes the 1.
            EXPECT_EQ(count_prompts(), 6) << row.what;
        }
        // A Save row that expects no message must have made a file under exactly the name typed,
        // with nothing added.
        if (row.command == Command::Save && row.shown[0] == '\0') {
            EXPECT_TRUE(std::filesystem::exists(row.lines.front())) << row.what;
        }
    }
}

TEST(WindowClosed, WhileADialogWaitsForALineEndsTheProgramWithExitCode0) {
    fresh_machine();
    ScratchDir dir;
    Script script;
    script.steps = {at(10, 10, 0, 2), keys({extended_key(0x3D)}, 2)};
    ScriptStep close;
    close.close_window = true;
    script.steps.push_back(close);
    // The statement runs in a child process. std::exit turns a normal return into an exit as well,
    // so the test covers a program that ends inside the dialog and one that returns its code.
    EXPECT_EXIT(std::exit(run_program(script)), testing::ExitedWithCode(0), "");
}

namespace {
enum class StdOut { ReaderGone, PipeNobodyReads, Closed };

// Runs the program in a child whose standard output is set up as `kind`, with the process
// set up as main sets it up; the child's wait status.
int run_with_standard_output(StdOut kind) {
    // Only the parent returns. The child ends in _exit, so it does not run on into the remaining
    // tests. The raw wait status lets the caller tell a signal from an exit code.
    pid_t child = ::fork();
    if (child != 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    ::alarm(20);  // a child that blocks dies of SIGALRM instead of hanging the test
    int pipe_fds[2];
    if (kind == StdOut::Closed) {
        ::close(1);
    } else if (::pipe(pipe_fds) == 0) {
        ::dup2(pipe_fds[1], 1);
        ::close(pipe_fds[1]);
        // With no read end left, a write raises SIGPIPE, or fails with EPIPE where that signal is
        // ignored. In the full-pipe case the child keeps the read end open, so a write blocks
        // instead.
        if (kind == StdOut::ReaderGone) ::close(pipe_fds[0]);
        if (kind == StdOut::PipeNobodyReads) {
            ::fcntl(1, F_SETFL, O_NONBLOCK);
            // Non-blocking writes of one byte go on until the pipe is full and write returns -1.
            // The flag is then taken off, so the editor's own writes meet a blocking descriptor.
            while (::write(1, "x", 1) == 1) {
            }
            ::fcntl(1, F_SETFL, 0);
        }
    }
    // Has to follow the set-up above, so that it meets descriptor 1 in the state under test.
    process_start();
    struct stat out, null;
    // Descriptor 1 must now be /dev/null, recognised by its device number. Were it still free, the
    // next file opened could get number 1 and receive the program's output.
    if (kind == StdOut::Closed && (::fstat(1, &out) != 0 || ::stat("/dev/null", &null) != 0 || out.st_rdev != null.st_rdev)) {
        ::_exit(3);
    }
    write_file_bytes("ONE.GRO", KEEP);
    write_file_bytes("TWO.GRO", KEEP);
    Script script;
    script.steps = {at(10, 10, 0, 2), keys({extended_key(0x3D)}, 2), keys({plain_key('q')}, 2),  // a key for the error
                    at(300, 170, 0, 3), keys({alt_x()})};
    script.lines = {"none"};
    script_start(script);
    char name[] = "veldor";
    char* argv[] = {name, nullptr};
    // Status 2 means a wrong exit code or a changed canvas: neither the failed load nor the q may
    // paint cell (0, 0).
    int code = test_editor().run(1, argv);
    ::_exit(code == 0 && cell_picture(0, 0, 1, 1)[0] == "." ? 0 : 2);
}
}  // namespace

TEST(StandardOutput, NeitherAGoneReaderNorAFullPipeNorAClosedDescriptorStopsTheEditor) {
    const std::vector<std::pair<const char*, StdOut>> cases = {
        {"a pipe whose reader has gone", StdOut::ReaderGone},
        {"a full pipe nobody reads", StdOut::PipeNobodyReads},
        {"descriptor 1 closed at start", StdOut::Closed},
    };
    for (const auto& [what, kind] : cases) {
        fresh_machine();
        ScratchDir dir;
        int status = run_with_standard_output(kind);
        // A child that blocked shows here as killed by SIGALRM, which the message names.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << what << ": " << (WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status))
                                                    : "exit " + std::to_string(WEXITSTATUS(status)));
    }
}
