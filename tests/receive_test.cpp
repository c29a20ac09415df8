// Receiving from the calculator: safe names, the kinds of objects, the transfer's timeouts
// and the Alt+R dialog, against stand-ins for kermit (small scripts on PATH) that "receive"
// files by copying them into the folder they are told to work in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/calculator_object.h"
#include "services/kermit_receive.h"
#include "tests/fake_kermit.h"
#include "tests/test_support.h"

namespace {

const std::string TEXT_GROB = "%%HP: T(1)A(R)F(.);\r\nGROB 8 2 1008";  // two set pixels: (0, 0) and (7, 1)
// The length 11 is given because the bytes include zeros, at which a string made from the bare
// literal would end.
const std::string BINARY_GROB = std::string("HPHP48-E") + std::string("\x1E\x2B\x10\x01\x00\x01\x00\x80\x00\x00\x01", 11);
const std::string STRING = "%%HP: T(1)A(R)F(.);\r\n\"HELLO\"";
const std::string PROGRAM = "%%HP: T(1)A(R)F(.);\r\n\\<< 1 2 + \\>>";
const ScriptKey ALT_R = extended_key(0x13);

// Two cells painted, Alt+R, the typed lines, the transfer's polls, then keys for a last
// screen, Ctrl+Z when asked for, and Alt+X with a Y should the quit question come.
Script receive_session(std::deque<std::string> lines, std::vector<ScriptStep> during = {}, bool key_after = true,
                       bool undo = false) {
    Script script;
    // Each press is followed by a release, so the move to the second cell happens with no button
    // down. The painted cells let the tests tell whether the canvas was kept, replaced or brought
    // back.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {26, 22}}) {  // cells (10, 10) and (13, 11)
        script.steps.push_back(at(x, y, 1, 3));
        script.steps.push_back(at(x, y, 0, 3));
    }
    script.steps.push_back(keys({ALT_R}, 2));
    // Without steps of its own, a test gets one long rest of a million polls, ample for the
    // transfer to end.
    if (during.empty()) during.push_back(at(300, 170, 0, 1'000'000));
    for (const ScriptStep& step : during) script.steps.push_back(step);
    // For outcomes that end on a screen waiting for a key. A single GROB opens without that
    // screen, and the space would then reach the editor, so those tests pass false.
    if (key_after) script.steps.push_back(keys({plain_key(' ')}, 4));
    if (undo) script.steps.push_back(keys({plain_key(0x1A)}, 4));
    script.steps.push_back(keys({alt_x()}, 4));
    script.steps.push_back(keys({plain_key('y')}));
    script.lines = std::move(lines);
    return script;
}

// Read from cell (10, 10), the second painted cell (13, 11) falls at column 3 of row 1.
const std::vector<std::string> PAINTED = {"#...", "...#"};  // cells (10..13, 10..11) before the receive

}  // namespace

// A slash, a backslash and a colon each end a folder part, so DIR/SUB\X:Y leaves Y. A dot or dash
// in front becomes an underscore, so the result is neither a hidden file nor an option.
// Replacement goes byte by byte: the two-byte letter in the ninth case gives two underscores. If
// nothing is left, the name is NONAME.
TEST(ReceivedName, KeepsLettersDigitsDotUnderscoreAndDashWithoutAFolderPart) {
    struct Case {
        const char* sent;
        const char* safe;
    } cases[] = {
        {"P1", "P1"},         {"frog.gro", "frog.gro"}, {"../../etc/passwd", "passwd"}, {"DIR/SUB\\X:Y", "Y"},
        {"my pic", "my_pic"}, {".hidden", "_hidden"},   {"-rf", "_rf"},                   {"", "NONAME"},
        {"p\xC3\xA9", "p__"}, {"a;b$c", "a_b_c"},       {"dir/", "NONAME"},
    };
    for (const Case& c : cases) {
        char safe[RECEIVED_NAME_SIZE];
        safe_received_name(c.sent, safe);
        EXPECT_STREQ(safe, c.safe) << c.sent;
    }
    char safe[RECEIVED_NAME_SIZE];
    // Long names are cut to 64 characters rather than refused.
    safe_received_name(std::string(200, 'A').c_str(), safe);
    EXPECT_EQ(std::string(safe), std::string(64, 'A'));
}

// For text, a byte order mark and the %%HP header, in either case, are passed over before the
// first word is judged. A number alone is real, but an underscore after it makes a unit, and two
// opening brackets still make an array. For binary, the bytes after the eight-character header
// decide, and one byte there is too few.
TEST(CalculatorObjectKind, ComesFromABinaryPrologueOrTheFirstWordOfTheText) {
    struct Case {
        std::string bytes;
        bool grob;
        const char* kind;
    } cases[] = {
        {TEXT_GROB, true, "a GROB"},
        {"GROB 8 2 8100", true, "a GROB"},
        {"\xEF\xBB\xBF%%hp: T(3);\nGROB 1 1 10", true, "a GROB"},
        {BINARY_GROB, true, "a GROB"},
        {STRING, false, "a string"},
        {PROGRAM, false, "a program"},
        {"%%HP: T(3);\r\n{ 1 2 }", false, "a list"},
        {"%%HP: T(3);\r\n3.14159", false, "a real number"},
        {"-2", false, "a real number"},
        {"5_m", false, "a unit"},
        {"(1,2)", false, "a complex number"},
        {"[[ 1 2 ]]", false, "an array"},
        {"# 1Fh", false, "a binary integer"},
        {"'X+1'", false, "an algebraic"},
        {"DIR A 1 END", false, "a directory"},
        {"", false, "an empty file"},
        {std::string("HPHP48-E") + std::string("\x2C\x2A\x00\x00\x00", 5), false, "a string"},
        {std::string("HPHP48-E") + std::string("\x9D\x2D\x00\x00\x00", 5), false, "a program"},
        {std::string("HPHP48-E") + std::string("\x33\x29\x00\x00\x00", 5), false, "a real number"},
        {std::string("HPHP49-C") + std::string("\x74\x2A\x00", 3), false, "a list"},
        {std::string("HPHP48-E") + std::string("\x11\x11\x01", 3), false, "an object Veldor does not know"},
        {std::string("HPHP48-E\x1E", 9), false, "a binary object cut short"},
    };
    for (const Case& c : cases) {
        // The size goes along with the pointer because the binary cases hold zero bytes.
        CalculatorObject object =
            calculator_object_kind(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(object.grob, c.grob) << c.bytes;
        EXPECT_STREQ(object.kind, c.kind) << c.bytes;
    }
}

TEST(ReceiveRegion, EnterAloneWaitsForTheCalculatorAndAGrobOpensAsALoadDoes) {
    // The text and binary forms take the same way: recognized as a GROB, kept unchanged and
    // opened.
    for (const std::string& grob : {TEXT_GROB, BINARY_GROB}) {
        fresh_machine();
        FakeKermit kermit("arrive P1 P1 grob; exit 0");
        kermit.payload("grob", grob);
        EXPECT_EQ(run_program(receive_session({""}, {}, false)), 0);
        // An empty name makes kermit wait with receive; a typed name makes it ask with get.
        EXPECT_NE(kermit.commands().find(", receive, if fail exit 1, exit 0"), std::string::npos) << kermit.commands();
        EXPECT_NE(kermit.commands().find("set file type binary"), std::string::npos);
        // The calculator sends no extension; .GRO is added because the object is a GROB.
        EXPECT_EQ(left_files(), (std::vector<std::string>{"P1.GRO"}));
        EXPECT_EQ(read_file_bytes("P1.GRO"), grob) << "kept byte for byte";
        // The GROB replaced the canvas at its own size, as F3 would (8 x 2, the binary one 8 x 1).
        bool text = grob == TEXT_GROB;
        // The title goes on after the size, so just its beginning is compared.
        EXPECT_EQ(script_window_title().rfind(text ? "P1.GRO - 8 x 2 - " : "P1.GRO - 8 x 1 - ", 0), 0u)
            << script_window_title();
        // The binary GROB is one row high, so a single row is read for it.
        EXPECT_EQ(cell_picture(0, 0, 8, text ? 2 : 1),
                  text ? (std::vector<std::string>{"#.......", ".......#"}) : (std::vector<std::string>{"#......."}));
    }
}

TEST(ReceiveRegion, AGetAsksTheServerForTheNameAndTheOpenIsOneUndoStep) {
    fresh_machine();
    FakeKermit kermit("arrive PIC PIC grob; exit 0");
    kermit.payload("grob", TEXT_GROB);
    EXPECT_EQ(run_program(receive_session({"pic"}, {}, false, true)), 0);
    // The typed pic is turned into capitals before it is sent.
    EXPECT_NE(kermit.commands().find(", get PIC, if fail exit 1, exit 0"), std::string::npos) << kermit.commands();
    EXPECT_EQ(read_file_bytes("PIC.GRO"), TEXT_GROB);
    // A single Ctrl+Z was sent. Had the open taken several steps, part of the GROB would remain;
    // had the undo gone too far, a painted cell would be missing.
    EXPECT_EQ(cell_picture(10, 10, 4, 2), PAINTED) << "Ctrl+Z brought back the image before the receive";
}

TEST(ReceiveRegion, OtherObjectsAreKeptUnderTheirNamesAndTheCanvasStays) {
    fresh_machine();
    FakeKermit kermit("arrive S1 S1 string; exit 0");
    kermit.payload("string", STRING);
    EXPECT_EQ(run_program(receive_session({""})), 0);
    // A string keeps its bare name; the .GRO extension is for GROBs.
    EXPECT_EQ(left_files(), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(read_file_bytes("S1"), STRING);
    EXPECT_TRUE(screen_showed(" Receive from the calculator "));
    EXPECT_TRUE(screen_showed(" Name on the calculator (Enter: wait for it to send): "));
    EXPECT_TRUE(screen_showed(" Receiving on ttyFAKE at 9600 bps. ESC stops it."));
    EXPECT_TRUE(screen_showed(" Waiting for the calculator to send."));
    // 19 characters of header, 2 for the line end and 7 for the quoted HELLO make 28.
    EXPECT_TRUE(screen_showed("       28 bytes received "));
    EXPECT_TRUE(screen_showed(" S1 is a string, not a GROB; kept as S1 "));
    EXPECT_TRUE(screen_showed(" Press any key to return. "));
    EXPECT_EQ(cell_picture(10, 10, 4, 2), PAINTED);
    EXPECT_EQ(script_window_title().find(".GRO"), std::string::npos) << "no file named: " << script_window_title();
}

TEST(ReceiveRegion, SeveralObjectsAreAllKeptAndTheFirstGrobOpensAfterTheList) {
    fresh_machine();
    // Two with one name in one go: Kermit stores the second under a name of its own.
    FakeKermit kermit("arrive S1 S1 string; arrive P1 P1 grob; arrive PRG PRG program; arrive P1 P1.~1~ binary;"
                      " arrive ../x\\ y 'x y' grob; exit 0");
    kermit.payload("string", STRING);
    kermit.payload("grob", TEXT_GROB);
    kermit.payload("program", PROGRAM);
    kermit.payload("binary", BINARY_GROB);
    // Takes the name that the first P1 would get, so the two that arrive become P1-1.GRO and
    // P1-2.GRO.
    write_file_bytes("P1.GRO", "an older file");
    EXPECT_EQ(run_program(receive_session({""}, {}, true)), 0);
    // The dash sorts before the dot, so the numbered names come ahead of P1.GRO. The second P1 is
    // named after what the calculator sent, not after Kermit's P1.~1~.
    EXPECT_EQ(left_files(), (std::vector<std::string>{"P1-1.GRO", "P1-2.GRO", "P1.GRO", "PRG", "S1", "x_y.GRO"}));
    EXPECT_EQ(read_file_bytes("P1.GRO"), "an older file") << "never over an existing file";
    EXPECT_EQ(read_file_bytes("P1-1.GRO"), TEXT_GROB);
    EXPECT_EQ(read_file_bytes("P1-2.GRO"), BINARY_GROB);
    EXPECT_EQ(read_file_bytes("x_y.GRO"), TEXT_GROB);
    EXPECT_TRUE(screen_showed(" S1 is a string, not a GROB; kept as S1 "));
    // The same 21 bytes of header and line end plus 13 for GROB 8 2 1008 make 34.
    EXPECT_TRUE(screen_showed(" P1, a GROB of 34 bytes, kept as P1-1.GRO "));
    EXPECT_TRUE(screen_showed(" PRG is a program, not a GROB; kept as PRG "));
    // S1 came first but is a string, so the GROB to open is the one that came second.
    EXPECT_TRUE(screen_showed(" Press any key to open P1-1.GRO. "));
    EXPECT_EQ(script_window_title().rfind("P1-1.GRO - ", 0), 0u) << script_window_title();
    EXPECT_EQ(cell_picture(0, 0, 8, 2), (std::vector<std::string>{"#.......", ".......#"}));
}

TEST(ReceiveRegion, AFailureShowsOneLineAndLeavesNoFileBehind) {
    // Kermit's own message, without its question mark, is shown where there is one. Without a
    // message, exit code 3 is reported as a line that cannot be opened, and exit code 0 with no
    // file as nothing received.
    struct Case {
        const char* body;    // nullptr: no kermit on PATH
        const char* serial;  // nullptr: the fixture's line
        const char* reason;
    } cases[] = {
        {"printf 'IRE\\r\\n?File not found\\r\\n'; exit 1", nullptr, " File not found "},
        // A file begun and broken off: Kermit discards it and says why.
        {"printf 'P1 => P1\\r\\n'; printf 'GROB 8' > P1; printf '?Too many retries.\\r\\n'; exit 1", nullptr,
         " Too many retries. "},
        {"exit 3", nullptr, " Cannot open ttyFAKE "},
        {"exit 0", nullptr, " Nothing came from the calculator "},
        {"exit 0", "/dev/null", " /dev/null is not a serial line "},
        {"exit 0", "no-such-line", " Cannot open no-such-line: No such file or directory "},
        {nullptr, nullptr, " kermit not found: install the ckermit package "},
    };
    for (const Case& c : cases) {
        fresh_machine();
        FakeKermit kermit(c.body != nullptr ? c.body : "exit 0");
        EnvSetting serial("VELDOR_SERIAL", c.serial != nullptr ? c.serial : "ttyFAKE");
        EnvSetting path("PATH", c.body != nullptr ? std::string(std::getenv("PATH")) : std::string("/nonexistent"));
        EXPECT_EQ(run_program(receive_session({"p1"})), 0) << c.reason;
        EXPECT_TRUE(screen_showed(" ERROR - Nothing received! ")) << c.reason;
        EXPECT_TRUE(screen_showed(c.reason)) << c.reason;
        EXPECT_TRUE(screen_showed(" Press any key to return. ")) << c.reason;
        // The half file of the second case must be gone as well.
        EXPECT_EQ(left_files(), std::vector<std::string>{}) << c.reason;
        EXPECT_EQ(cell_picture(10, 10, 4, 2), PAINTED) << c.reason;
    }
}

TEST(ReceiveRegion, EscEndsTheTransferAtOnceAndKeepsNothing) {
    fresh_machine();
    // A file half come, then nothing more: the wait would last minutes.
    FakeKermit kermit("printf 'P1 => P1\\r\\n'; printf 'GROB 8' > P1; sleep 60 & wait");
    ScriptStep esc = keys({plain_key(27)}, 1);
    // 25 polls let the half file arrive before ESC. No key follows, since a stopped transfer
    // returns to the editor without a last screen.
    Script script = receive_session({""}, {at(300, 170, 0, 25), esc, at(300, 170, 0, 4)}, false);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_program(script), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(left_files(), std::vector<std::string>{});
    // Stopping by ESC is the user's choice and is not reported as an error.
    EXPECT_FALSE(screen_showed(" ERROR - Nothing received! "));
    EXPECT_EQ(cell_picture(10, 10, 4, 2), PAINTED);
    // The process itself must be gone too; otherwise it could go on holding the serial line.
    EXPECT_FALSE(process_alive(std::stoi(read_file_bytes("kermit.pid"))));
}

TEST(ReceiveRegion, EscAtThePromptLeavesAndANameThatBreaksTheRuleAsksAgainSayingWhy) {
    fresh_machine();
    {
        FakeKermit kermit("exit 0");
        ScriptStep typing = at(300, 170, 0, 4);
        // With no lines scripted, the prompt is answered by single keys; the letter shows that ESC
        // also leaves when something has been typed.
        typing.keys = {plain_key('a'), plain_key(27)};
        EXPECT_EQ(run_program(receive_session({}, {typing}, false)), 0);
        EXPECT_EQ(kermit.commands(), "") << "no kermit started";
        EXPECT_EQ(cell_picture(10, 10, 4, 2), PAINTED);
    }
    fresh_machine();
    FakeKermit kermit("arrive OK OK string; exit 0");
    kermit.payload("string", STRING);
    // 1bad begins with a digit and is refused; the prompt then takes the next line, ok, which is
    // sent as OK.
    EXPECT_EQ(run_program(receive_session({"1bad", "ok"})), 0);
    EXPECT_TRUE(screen_showed(" A name on the calculator is a letter, then letters and digits, 8 at most."));
    EXPECT_NE(kermit.commands().find(", get OK, "), std::string::npos);
}

// Drives the job directly, without the dialog, in the order start, step until false, finish,
// discard. Each case lets a different limit run out: the answer to a GET, the wait for a first
// file, and the pause within a file.
TEST(ReceiveJob, GivesUpOnAnUnansweredGetAWaitAndATransferThatStops) {
    struct Case {
        const char* what;
        const char* name;
        const char* body;
        const char* reason;
    } cases[] = {
        {"a GET no server answers", "P1", "sleep 60", "No answer within 0 s: is the calculator's server started (SERVER)?"},
        {"a wait for a send", "", "sleep 60", "Nothing came from the calculator within 0 s"},
        {"a file that stops in the middle", "",
         "printf 'P1 => P1\\r\\n\\r   40   10%%   100  90 \\r'; head -c 40 /dev/zero > P1; sleep 60",
         "The transfer broke off: nothing came for 0 s"},
    };
    for (const Case& c : cases) {
        FakeKermit kermit(c.body);
        SerialLine line;
        char reason[SEND_REASON_SIZE];
        // Asserted, because the job below cannot start without a line.
        ASSERT_TRUE(set_serial_line(line, "ttyFAKE", nullptr, reason));
        ReceiveTimeouts timeouts;
        // The reasons give whole seconds, so 400 ms and 300 ms both read as 0 s.
        timeouts.answer_ms = 400;
        timeouts.wait_ms = 300;
        timeouts.stall_ms = 300;
        ReceiveJob job;
        auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(receive_job_start(job, c.name, line, timeouts)) << job.reason;
        // The step does the work and returns false once the job is over, so the body stays empty.
        while (receive_job_step(job, 20)) {
        }
        auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(receive_job_finish(job), 0) << c.what;
        EXPECT_STREQ(job.reason, c.reason) << c.what;
        EXPECT_GE(took, std::chrono::milliseconds(300)) << c.what;
        EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.what;
        // Comes after the reason has been compared and before the checks that no file and no
        // process remain.
        receive_job_discard(job);
        EXPECT_EQ(left_files(), std::vector<std::string>{}) << c.what;
        EXPECT_FALSE(process_alive(std::stoi(read_file_bytes("kermit.pid")))) << c.what;
    }
}
