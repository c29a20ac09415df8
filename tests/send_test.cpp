// Sending to the calculator: names, line settings, and the Alt+S dialog against stand-ins
// for kermit (small scripts on PATH), run through the whole program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/send_command.h"
#include "formats/grob_format.h"
#include "services/process.h"
#include "services/kermit_receive.h"
#include "services/kermit_send.h"
#include "tests/test_support.h"

namespace {
const ScriptKey ALT_S = extended_key(0x1F);

// A folder holding a stand-in "kermit" with the body given, first on PATH. The stand-in
// finds the file it is told to send in its command list and keeps a copy as sent-NAME.
class FakeKermit {
public:
    explicit FakeKermit(const std::string& body)
        : kermit_("#!/bin/sh\n"
                  "commands=\"$4\"\n"
                  "name=$(printf '%s' \"$commands\" | sed -n 's/.*send \\/as-name:\\([A-Z0-9]*\\) .*/\\1/p')\n"
                  "file=$(printf '%s' \"$commands\" | sed -n 's/.*send \\/as-name:[A-Z0-9]* \\([^,]*\\),.*/\\1/p')\n"
                  "cp \"$file\" \"sent-$name\"\n" +
                  body + "\n"),
          temporary_("TMPDIR", kermit_.dir().file("tmp")) {
        // TMPDIR already names this folder, but nothing has made it yet. It must exist before a
        // transfer needs it and before nothing_left looks inside, as is_empty throws for a path
        // that isn't there.
        std::filesystem::create_directory(kermit_.dir().file("tmp"));
    }
    const ScratchDir& dir() const { return kermit_.dir(); }
    // True when no file of a transfer is left behind in the temporary folder.
    bool nothing_left() const { return std::filesystem::is_empty(kermit_.dir().file("tmp")); }

private:
    // Must stay declared before temporary_, whose initializer asks it for the folder. Members are
    // destroyed in reverse order, so the TMPDIR setting goes before the folder does.
    KermitStandIn kermit_;
    EnvSetting temporary_;
};

bool sent_anything() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("sent-", 0) == 0) return true;
    return false;
}

// Moves to the first corner with the button up, presses, drags to the second corner and lets go.
// The coordinates are screen pixels and the cells are two pixels wide, so (20,20) to (40,24) picks
// 10 x 2 cells; the cell under the second corner is not included.
std::vector<ScriptStep> region(int x1, int y1, int x2, int y2) {
    return {at(x1, y1, 0, 4), at(x1, y1, 1, 4), at(x2, y2, 1, 4), at(x2, y2, 0, 4)};
}

// Cells painted, Alt+S over a region, the typed lines, the transfer under way for as
// many polls as it takes, then a key for the last screen (unless none is asked for), and
// Alt+X with the answer to the quit question.
Script send_session(std::deque<std::string> lines, std::vector<ScriptStep> during_transfer = {},
                    bool key_for_last_screen = true) {
    Script script;
    // Each press gets its own release, so these are two separate dots: cells (10,10) and (13,11)
    // at zoom 2. They are the "#..." and "...#" that the tests look for with cell_picture after
    // the dialog has closed.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {26, 22}}) {
        script.steps.push_back(at(x, y, 1, 3));
        script.steps.push_back(at(x, y, 0, 3));
    }
    script.steps.push_back(keys({ALT_S}, 2));
    for (const ScriptStep& step : region(20, 20, 40, 24)) script.steps.push_back(step);
    if (during_transfer.empty()) during_transfer.push_back(at(300, 170, 0, 1'000'000));
    for (const ScriptStep& step : during_transfer) script.steps.push_back(step);
    // Callers pass false when Esc, an empty name or a closed window ends the dialog, as there is
    // then no last screen waiting for a key.
    if (key_for_last_screen) script.steps.push_back(keys({plain_key(' ')}, 4));
    script.steps.push_back(keys({alt_x()}));
    script.steps.push_back(keys({plain_key('y')}));  // quits the changed image
    script.lines = std::move(lines);
    return script;
}


// Kermit's transfer display as C-Kermit draws it, for the file of 39 bytes sent here.
const char* const DISPLAY =
    "printf 'SF\\r\\n    File   Percent       Packet\\r\\n    Bytes  Done     CPS  Length\\r\\n'\n"
    "printf '\\r       20   51%%   18000      98 \\r       39  100%%       0      59 \\r       39  100%%  1000  8  [OK]\\r\\n'\n";
}  // namespace

// Eight characters are the most that fit the rule, so "abcdefgh" passes and "abcdefghi" doesn't.
// Comma and backslash have a meaning of their own in a C-Kermit command list, where the name ends
// up, and a letter outside ASCII is refused as well.
TEST(CalculatorName, TakesALetterThenLettersAndDigitsUpToEightUpperCased) {
    struct Case {
        const char* typed;
        const char* name;  // nullptr: refused
    } cases[] = {
        {"frog", "FROG"}, {"Pic2", "PIC2"}, {"A", "A"}, {"abcdefgh", "ABCDEFGH"}, {"abcdefghi", nullptr},
        {"", nullptr},    {"2pic", nullptr}, {"my pic", nullptr}, {"pic.gro", nullptr}, {"p\xC3\xA9", nullptr},
        {"a,b", nullptr}, {"a\\b", nullptr},
    };
    for (const Case& c : cases) {
        // Starts with text that is no expected result, so a call that reports success without
        // writing a name fails the comparison. For a refused name the buffer's content is not
        // checked.
        char name[CALCULATOR_NAME_SIZE] = "unset";
        bool taken = calculator_name(c.typed, name);
        EXPECT_EQ(taken, c.name != nullptr) << c.typed;
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name) << c.typed;
        }
    }
}

// A scale of 0.1 turns 30,000 ms into 3,000, while 4 s would become 0.4 and comes out as 1: the
// packet timeout is in whole seconds and must not drop to 0. Zero, negative values, values above 1
// and text that isn't wholly a number, such as "0.1s", leave both timeouts unscaled.
TEST(TransferTimeouts, AreShortenedOnlyByAFactorAbove0AndAtMost1) {
    struct Case {
        const char* scale;
        int answer_ms, packet_s;
    } cases[] = {
        {"", 30'000, 4}, {"1", 30'000, 4}, {"0.1", 3'000, 1}, {"0.5", 15'000, 2}, {"0.01", 300, 1},
        {"0", 30'000, 4},     {"-0.1", 30'000, 4}, {"1.5", 30'000, 4}, {"fast", 30'000, 4}, {"0.1s", 30'000, 4},
    };
    for (const Case& c : cases) {
        EnvSetting scale("VELDOR_TIMEOUT_SCALE", c.scale);
        const char* what = c.scale;
        EXPECT_EQ(transfer_timeout_ms(30'000), c.answer_ms) << what;
        EXPECT_EQ(transfer_timeout_s(4), c.packet_s) << what;
        // The default is worked out each time a ReceiveTimeouts is made. If it were computed once
        // and kept, the first case's value would show up in all the later ones.
        EXPECT_EQ(ReceiveTimeouts{}.answer_ms, c.answer_ms) << what << ": the receive's own";
    }
}

// A null pointer and an empty string both mean the default. The speed must match one of the listed
// rates to the last character, so "9600 " with a trailing space is refused. A by-path device name
// has colons, dots and hyphens inside it and has to pass, while a comma, a space, a backslash or a
// hyphen at the start is refused.
TEST(SerialLineSettings, DefaultsAcceptedSpeedsAndRefusedValues) {
    struct Case {
        const char* device;
        const char* speed;
        bool accepted;
        const char* want_device;
        long want_speed;
    } cases[] = {
        {nullptr, nullptr, true, "/dev/ttyUSB0", 9600},
        {"", "", true, "/dev/ttyUSB0", 9600},
        {"/dev/ttyS1", "19200", true, "/dev/ttyS1", 19200},
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", "1200", true,
         "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", 1200},
        {"/dev/ttyS1", "9601", false, nullptr, 0},
        {"/dev/ttyS1", "9600 ", false, nullptr, 0},
        {"/dev/ttyS1", "fast", false, nullptr, 0},
        {"/dev/ttyS1", "115200", false, nullptr, 0},
        {"/dev/tty, send /etc/passwd", nullptr, false, nullptr, 0},
        {"/dev/tty\\v(home)", nullptr, false, nullptr, 0},
        {"-C", nullptr, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SerialLine line{};
        char reason[SEND_REASON_SIZE] = "";
        bool accepted = set_serial_line(line, c.device, c.speed, reason);
        std::string what = std::string(c.device ? c.device : "(null)") + " " + (c.speed ? c.speed : "(null)");
        EXPECT_EQ(accepted, c.accepted) << what;
        if (accepted) {
            EXPECT_STREQ(line.device, c.want_device) << what;
            EXPECT_EQ(line.speed, c.want_speed) << what;
        } else {
            // A refusal must always explain itself, since the reason is what the user gets to
            // read.
            EXPECT_NE(reason[0], '\0') << what;
        }
    }
    SerialLine line{};
    char reason[SEND_REASON_SIZE] = "";
    // The speed is checked even when the device is left to its default. The wording is compared in
    // full here because the dialog shows the same sentence, as the test of refused settings
    // expects.
    ASSERT_FALSE(set_serial_line(line, nullptr, "300", reason));
    EXPECT_STREQ(reason, "Speed 300 refused: use 1200, 2400, 4800, 9600 or 19200");
}

TEST(SendRegion, SendsTheBytesF2WouldSaveAndShowsProgressAndSuccess) {
    fresh_machine();
    FakeKermit kermit(std::string(DISPLAY) + "exit 0");
    EXPECT_EQ(run_program(send_session({"frog2"})), 0);
    // Ten columns need two bytes, so each row is four hex digits, and the leftmost pixel is the
    // lowest bit of the first digit. Row 0 has column 0 set, giving "1000"; row 1 has column 3
    // set, giving "8000". The literal is split between the rows.
    EXPECT_EQ(read_file_bytes("sent-FROG2"), HEADER + "10 2 1000" "8000");
    EXPECT_TRUE(screen_showed(" Send to the calculator "));
    EXPECT_TRUE(screen_showed(" Name on the calculator: frog2"));
    EXPECT_TRUE(screen_showed(" Sending to ttyFAKE at 9600 bps."));
    EXPECT_TRUE(screen_showed("      39 of    39 bytes sent "));
    EXPECT_TRUE(screen_showed(" Sent FROG2 (10 x 2) to ttyFAKE. "));
    EXPECT_TRUE(screen_showed(" Press any key to return. "));
    // Sending reads the drawing but must not alter it, and the dialog must leave nothing of itself
    // over the cells.
    EXPECT_EQ(cell_picture(10, 10, 4, 2), (std::vector<std::string>{"#...", "...#"}));
    EXPECT_TRUE(kermit.nothing_left());
}

TEST(SendRegion, ANameThatBreaksTheRuleAsksAgainAndEscOrAnEmptyNameEndsIt) {
    fresh_machine();
    {
        FakeKermit kermit("exit 0");
        EXPECT_EQ(run_program(send_session({"9lives", "toolongname", "ok"})), 0);
        EXPECT_TRUE(std::filesystem::exists("sent-OK"));
        EXPECT_TRUE(screen_showed(" A name on the calculator is a letter, then letters and digits, 8 at most."))
            << "a name asked again says why";
    }
    for (bool by_esc : {false, true}) {
        fresh_machine();
        FakeKermit kermit("exit 0");
        // For Esc the keys are typed one by one, an "a" and then 27, with no line prepared, so
        // text already typed must be dropped as well. In the other round the prepared line is
        // empty.
        ScriptStep typing = at(300, 170, 0, 4);
        if (by_esc) typing.keys = {plain_key('a'), plain_key(27)};
        Script script =
            send_session(by_esc ? std::deque<std::string>{} : std::deque<std::string>{""}, {typing}, false);
        EXPECT_EQ(run_program(script), 0) << by_esc;
        EXPECT_FALSE(sent_anything()) << by_esc;
        EXPECT_FALSE(screen_showed(" Sending to ")) << by_esc;
        EXPECT_EQ(cell_picture(10, 10, 4, 2), (std::vector<std::string>{"#...", "...#"})) << by_esc;
    }
}

TEST(SendRegion, AFailureShowsKermitsOwnReason) {
    struct Case {
        const char* kermit_body;
        const char* reason;
    } cases[] = {
        // Kermit's retries run out: nothing answered, and the message says what to check.
        {"printf 'SF\\r\\n\\r       20   51%%   18000  98 \\rT%%T%%T\\r\\n?Too many retries\\r\\nE\\r\\n'; exit 1",
         " No answer from the calculator: is it in Kermit receive mode or its server "},
        {"printf 'ttyFAKE is not a terminal device\\r\\n'; exit 3", " ttyFAKE is not a terminal device "},
        {"exit 3", " Cannot open ttyFAKE "},
        {"exit 1", " kermit ended with status 1 "},
    };
    // The loop takes each case by reference, which is what lets &c == &cases[0] recognise the
    // first one. A copy would have another address, and the checks on the byte count and the
    // second line of the reason would silently be skipped.
    for (const Case& c : cases) {
        fresh_machine();
        FakeKermit kermit(c.kermit_body);
        EXPECT_EQ(run_program(send_session({"frog"})), 0);
        if (&c == &cases[0]) {
            EXPECT_TRUE(screen_showed("      20 of    39 bytes sent "));
        }
        if (&c == &cases[0]) {
            EXPECT_TRUE(screen_showed(" started, at the same speed? ")) << "the cause's second line";
        }
        // The reason depends on what kermit left behind. Its own message is shown if it printed
        // one; with no output, status 3 is reported as a line that can't be opened and status 1 by
        // its number. Running out of retries gets a longer text that takes two lines on the
        // screen.
        EXPECT_TRUE(screen_showed(" ERROR - File NOT sent! ")) << c.reason;
        EXPECT_TRUE(screen_showed(c.reason)) << c.reason;
        EXPECT_TRUE(screen_showed(" Press any key to return. ")) << c.reason;
        EXPECT_FALSE(screen_showed(" Sent FROG")) << c.reason;
        EXPECT_TRUE(kermit.nothing_left()) << c.reason;
        EXPECT_EQ(cell_picture(10, 10, 4, 2), (std::vector<std::string>{"#...", "...#"}));
    }
}

TEST(SendRegion, ARegionLargerThanTheCalculatorsScreenAsksFirst) {
    struct Case {
        ScriptKey answer;
        bool sent;
    };
    // Only Y goes on to the name and the transfer; N and Esc both end it there. The script is
    // written out here because send_session has no place for a key between the pick and the name.
    for (Case c : {Case{plain_key('y'), true}, Case{plain_key('n'), false}, Case{plain_key(27), false}}) {
        fresh_machine();
        FakeKermit kermit(std::string(DISPLAY) + "exit 0");
        Script script;
        script.steps = {at(20, 20, 1, 3), at(20, 20, 0, 3), keys({ALT_S}, 2)};
        // 140 x 70 cells at zoom 2, from cell (10, 10).
        for (const ScriptStep& step : region(20, 20, 300, 160)) script.steps.push_back(step);
        script.steps.push_back(keys({c.answer}, 2));
        script.steps.push_back(at(300, 170, 0, 1'000'000));
        script.steps.push_back(keys({plain_key(' ')}, 4));
        script.steps.push_back(keys({alt_x()}));
        script.steps.push_back(keys({plain_key('y')}));
        script.lines = {"big"};
        EXPECT_EQ(run_program(script), 0);
        EXPECT_TRUE(screen_showed(" The image is 140 x 70; the HP 48's screen is 131 x 64. Send anyway (Y/N)? "));
        EXPECT_EQ(sent_anything(), c.sent);
        if (c.sent) {
            // Compares just the width and height that follow the header, "140 70 " being seven
            // characters, and leaves the bitmap alone.
            EXPECT_EQ(read_file_bytes("sent-BIG").substr(HEADER.size(), 7), "140 70 ");
        }
    }
    // The calculator's screen's worth itself is sent with no question.
    fresh_machine();
    FakeKermit kermit(std::string(DISPLAY) + "exit 0");
    Script script;
    script.steps = {at(20, 20, 1, 3), at(20, 20, 0, 3), keys({ALT_S}, 2)};
    // (282 - 20) / 2 = 131 and (148 - 20) / 2 = 64, exactly the calculator's screen. The limit
    // itself counts as fitting, so a comparison that included it in "larger" would fail here.
    for (const ScriptStep& step : region(20, 20, 282, 148)) script.steps.push_back(step);
    script.steps.push_back(at(300, 170, 0, 1'000'000));
    script.steps.push_back(keys({plain_key(' ')}, 4));
    script.steps.push_back(keys({alt_x()}));
    script.steps.push_back(keys({plain_key('y')}));
    script.lines = {"screen"};
    EXPECT_EQ(run_program(script), 0);
    EXPECT_FALSE(screen_showed("Send anyway"));
    EXPECT_EQ(read_file_bytes("sent-SCREEN").substr(HEADER.size(), 7), "131 64 ");
}

TEST(SendRegion, RefusedSettingsAMissingLineAndAMissingKermitAreReported) {
    struct Case {
        const char* serial;
        const char* baud;
        bool kermit_installed;
        const char* reason;
    } cases[] = {
        {"ttyFAKE", "1234", true, " Speed 1234 refused: use 1200, 2400, 4800, 9600 or 19200 "},
        {"/dev/null", "9600", true, " /dev/null is not a serial line "},
        {"bin/kermit", "9600", true, " bin/kermit is a plain file, not a serial line "},
        {"bin", "9600", true, " bin is a folder, not a serial line "},
        {"/dev/no-such-line", "9600", true, " Cannot open /dev/no-such-line: No such file or directory "},
        {"ttyFAKE", "9600", false, " kermit not found: install the ckermit package "},
    };
    for (const Case& c : cases) {
        fresh_machine();
        FakeKermit kermit("exit 0");
        EnvSetting serial("VELDOR_SERIAL", c.serial);
        EnvSetting baud("VELDOR_BAUD", c.baud);
        EnvSetting path("PATH", c.kermit_installed ? std::string(std::getenv("PATH")) : kermit.dir().file("empty"));
        EXPECT_EQ(run_program(send_session({"frog"})), 0);
        EXPECT_TRUE(screen_showed(" ERROR - File NOT sent! ")) << c.reason;
        EXPECT_TRUE(screen_showed(c.reason)) << c.reason;
        // Each of these must be found out before any data moves, so neither a sent copy nor a
        // temporary file may remain.
        EXPECT_FALSE(sent_anything()) << c.reason;
        EXPECT_TRUE(kermit.nothing_left()) << c.reason;
    }
}

TEST(SendRegion, EscEndsARunningTransferAndItsProcessGroupAtOnce) {
    fresh_machine();
    // A kermit that never finishes, with a helper of its own in the same process group.
    FakeKermit kermit("sleep 60 & echo $! > helper.pid; echo $$ > kermit.pid; wait");
    ScriptStep esc = keys({plain_key(27)}, 1);
    Script script = send_session({"frog"}, {at(300, 170, 0, 25), esc, at(300, 170, 0, 4)}, false);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_program(script), 0);
    auto took = std::chrono::steady_clock::now() - started;
    // Both the script and its helper would run for 60 seconds, so finishing within 3 shows that
    // the program ended them and didn't wait for them.
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_TRUE(kermit.nothing_left());
    // Esc is the user's own choice, so it must not be reported as a failed transfer.
    EXPECT_FALSE(screen_showed(" ERROR - File NOT sent! "));
    EXPECT_EQ(cell_picture(10, 10, 4, 2), (std::vector<std::string>{"#...", "...#"}));
    // The group's kill reaches the helper, a grandchild no one waits for, at once; the
    // kernel may take a moment more to end it on a busy machine.
    for (const char* file : {"kermit.pid", "helper.pid"}) {
        pid_t pid = std::stoi(read_file_bytes(file));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (process_alive(pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(process_alive(pid)) << file << " still runs";
    }
}

TEST(SendRegion, AClosedWindowOrASignalDuringATransferEndsKermit) {
    struct Case {
        const char* what;
        bool close_window;  // else kermit's own parent gets SIGTERM while it runs
    } cases[] = {{"window closed", true}, {"SIGTERM", false}};
    for (const Case& c : cases) {
        fresh_machine();
        // $PPID in the script is the process that started kermit, so the signal reaches the
        // program only as long as it starts kermit directly, with no shell in between.
        FakeKermit kermit(c.close_window ? "echo $$ > kermit.pid; sleep 60"
                                         : "echo $$ > kermit.pid; kill -TERM $PPID; sleep 60");
        ScriptStep close = at(300, 170, 0, 20);
        // In the SIGTERM case this stays an ordinary idle step, and the signal from the script is
        // what ends the run.
        close.close_window = c.close_window;
        Script script = send_session({"frog"}, {at(300, 170, 0, 25), close, keys({plain_key('y')})}, false);
        if (c.close_window) {
            // The transfer is cancelled as by Esc; the close then asks to quit the changed image.
            EXPECT_EQ(run_program(script), 0) << c.what;
            EXPECT_TRUE(screen_showed("Quit anyway (Y/N)?")) << c.what;
        } else {
            auto run = [&script] {
                process_start();  // as main does: the signal is taken into the program's flow
                run_program(script);
            };
            // EXPECT_EXIT runs the statement in a child process, so the SIGTERM hits that child
            // and not the test runner. The child must exit with 128 + 15 = 143, the shell's
            // convention for a process ended by that signal; if run_program simply returned, the
            // check would fail.
            EXPECT_EXIT(run(), testing::ExitedWithCode(128 + SIGTERM), "") << c.what;
        }
        pid_t pid = std::stoi(read_file_bytes("kermit.pid"));
        // No waiting here, unlike for the helper in the Esc test: kermit is the program's direct
        // child and must be gone by the time the run has ended. The pid file can be read after the
        // child process too, as both work in the same folder.
        EXPECT_FALSE(process_alive(pid)) << c.what;
    }
}

namespace {

struct Outcome {
    int code;
    std::string err;
};

// Runs the command line as main would, with the program's name as the first argument, and hands
// back its exit code and what it wrote to stderr.
Outcome send_command(std::vector<std::string> args) {
    args.insert(args.begin(), "veldor");
    std::vector<char*> argv;
    // The pointers go straight into the strings of args, so they are collected after the insert
    // above, which moves the strings, and args must not change again before the call.
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = send_command_line(static_cast<int>(argv.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    // The text is dropped, but the call is needed: it ends the capture, and gtest allows just one
    // capture of stdout at a time.
    testing::internal::GetCapturedStdout();
    return {code, err};
}

}  // namespace

TEST(SendCommand, AnImageLargerThanTheScreenIsSentAfterALineAndFitShrinksItFirst) {
    FakeKermit kermit(std::string(DISPLAY) + "exit 0");
    Image big;
    ASSERT_TRUE(big.create(200, 100));
    big.set(199, 99, true);
    write_file_bytes("BIG.GRO", grob_bytes(big));

    Outcome as_it_is = send_command({"--send", "BIG.GRO"});
    EXPECT_EQ(as_it_is.code, 0) << as_it_is.err;
    // The size is a remark and not a refusal: it goes to stderr while the exit code stays 0. With
    // no --as, the name BIG comes from the file's own name.
    EXPECT_EQ(as_it_is.err, "veldor: the image is 200 x 100; the HP 48's screen is 131 x 64 (--fit 131x64 shrinks it)\n");
    EXPECT_EQ(read_file_bytes("sent-BIG"), grob_bytes(big)) << "the file as it is";

    Outcome fitted = send_command({"--send", "BIG.GRO", "--fit", "131x64", "--as", "SMALL"});
    EXPECT_EQ(fitted.code, 0) << fitted.err;
    EXPECT_EQ(fitted.err, "") << "it fits the screen now";
    // The shrink keeps the proportions. 131 / 200 is 0.655 and 64 / 100 is 0.64, so the smaller
    // factor applies and the result is 128 x 64, not the full 131 wide.
    EXPECT_EQ(read_file_bytes("sent-SMALL").substr(HEADER.size(), 7), "128 64 ");

    Outcome bad = send_command({"--send", "BIG.GRO", "--fit", "131"});
    // A box without a height is a mistake in the command line and gives 2, whereas a transfer that
    // fails gives 1, as the next test shows.
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--fit needs a box such as 131x64"), std::string::npos) << bad.err;
}

TEST(SendCommand, NoAnswerSaysWhatToCheck) {
    FakeKermit kermit("printf 'SF\\r\\n?Too many retries\\r\\n'; exit 1");
    write_file_bytes("FROG.GRO", HEADER + "8 1 10");
    Outcome r = send_command({"--send", "FROG.GRO"});
    EXPECT_EQ(r.code, 1);
    // Compares all of stderr, so the explanation must be the one line printed, without kermit's
    // own "Too many retries" beside it.
    EXPECT_EQ(r.err, std::string("veldor: ") + NO_ANSWER_REASON + "\n");
}

// An image is its own size: a 64 x 32 file opened, Ctrl+A in F2's pick saves exactly it and
// in Alt+S's pick sends exactly it, with no padding around it.
TEST(SendRegion, CtrlAOfAnOpenedSmallImageSavesAndSendsExactlyTheImage) {
    fresh_machine();
    FakeKermit kermit(std::string(DISPLAY) + "exit 0");
    Image drawing;
    ASSERT_TRUE(drawing.create(64, 32));
    // Pixels in two opposite corners pin the picture down: a shift, a cut or padding on any side
    // would change the bytes compared below.
    drawing.set(0, 0, true);
    drawing.set(63, 31, true);
    const std::string file = grob_bytes(drawing);
    write_file_bytes("SMALL.GRO", file);
    const ScriptKey F2 = extended_key(0x3C), CTRL_A = plain_key(0x01);
    Script script;
    // Saving comes first, then sending, and the prompts take "copy" and "spr2" in that order.
    // Nothing has been drawn since the file was opened, so Alt+X quits without a question and no
    // "y" follows it.
    script.steps = {keys({F2}, 2), keys({CTRL_A}, 4), keys({ALT_S}, 2), keys({CTRL_A}, 4),
                    at(300, 170, 0, 1'000'000), keys({plain_key(' ')}, 4), keys({alt_x()})};
    script.lines = {"copy", "spr2"};
    EXPECT_EQ(run_program(script, {"SMALL.GRO"}), 0);
    // The saved name keeps its lower case and gains the .GRO ending, while the name for the
    // calculator is put in capitals.
    EXPECT_EQ(read_file_bytes("copy.GRO"), file);
    EXPECT_EQ(read_file_bytes("sent-SPR2"), file);
    EXPECT_TRUE(screen_showed(" Sent SPR2 (64 x 32) to ttyFAKE. "));
}
