// The keyboard codes and the console: teletype output and line input.
#include <gtest/gtest.h>

#include "device/console.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "tests/test_support.h"

namespace {
// Drives the keyboard buffer, the teletype output and the line readers, and judges them by what
// they return and by what lands in text memory. Keys come either straight from keyboard_host_key
// or from a Script, which has to be started before a line is read. The screen tests call
// fresh_machine and then text_mode before printing. text_row reads a screen row back from the low
// bytes of its cells and drops trailing blanks, so spaces at the end of a row cannot be checked
// through it.
std::string text_row(int row) {
    std::string s;
    for (int c = 0; c < TEXT_COLUMNS; ++c) s += static_cast<char>(vga().text[row * TEXT_COLUMNS + c] & 0xFF);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

TEST(Keyboard, ExtendedKeysGiveZeroThenTheirScanCode) {
    fresh_machine();
    const std::vector<uint8_t> scans = {0x3C, 0x86, 0x2D, 0x48, 0x4B, 0x4D, 0x50};
    // The whole batch is queued before the first read, so the order of the keys is tested as well
    // as the pairs.
    for (uint8_t scan : scans) keyboard_host_key(0, scan);
    for (uint8_t scan : scans) {
        EXPECT_EQ(read_key(), 0);
        EXPECT_EQ(read_key(), scan);
    }
    // A key with a character gives just that character; its scan code 0x12 never shows up as a
    // second read.
    keyboard_host_key('E', 0x12);
    EXPECT_EQ(read_key(), 'E');
}

TEST(Keyboard, KeyWaitingAnswersAtOnceAndTheBufferHoldsSixteenKeys) {
    fresh_machine();
    EXPECT_FALSE(key_waiting());
    // Keys past the sixteenth are dropped and the oldest stay: 'a' to 'p' are read back, 'q' to
    // 't' are lost.
    for (int i = 0; i < 20; ++i) keyboard_host_key(static_cast<uint8_t>('a' + i), 0);
    EXPECT_EQ(keyboard_keys_waiting(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read_key(), 'a' + i);
    EXPECT_FALSE(key_waiting());
}

TEST(Console, TeletypeHandlesLineEndsWrapAndScroll) {
    fresh_machine();
    text_mode();
    // A bare "\n" moves down and keeps the column, so "cd" starts at column 2; "\r" is what
    // returns to column 0.
    console_print("ab\ncd\r\nef");
    EXPECT_EQ(text_row(0), "ab");
    EXPECT_EQ(text_row(1), "  cd");
    EXPECT_EQ(text_row(2), "ef");
    set_text_attribute(14);
    // Printing resumes after "ef" at column 2 of row 2: 78 of the 80 characters fill that row and
    // two wrap, leaving the cursor at row 3, column 2.
    console_print("%s", std::string(80, 'x').c_str());
    EXPECT_EQ(vga().cursor_row, 3);
    EXPECT_EQ(vga().cursor_column, 2);
    EXPECT_EQ(vga().text[2 * 80 + 2] >> 8, 14);
    // From row 3, thirty line ends would reach row 33, so the screen has to scroll to keep the
    // last line on row 24.
    for (int i = 0; i < 30; ++i) console_print("\r\nline %d", i);
    EXPECT_EQ(text_row(24), "line 29");
    EXPECT_EQ(text_row(23), "line 28");
}

TEST(Console, LineInputEchoesEditsAndStopsAtTheBufferSize) {
    fresh_machine();
    text_mode();
    Script script;
    script.steps.push_back(keys({plain_key('a'), plain_key('b'), plain_key('\b'), plain_key('c'), extended_key(0x48),
                                 plain_key('d'), plain_key('e'), plain_key('f'), plain_key('\r')}));
    script_start(script);
    // Five bytes hold four characters and the terminator: "ab" loses b, c follows, the extended
    // key adds nothing, d and e fill the line, and f is refused.
    char line[5];
    read_text_line(line, sizeof line);
    EXPECT_STREQ(line, "acde");
    EXPECT_EQ(text_row(0), "acde");
    EXPECT_EQ(vga().cursor_row, 1);
}

TEST(Console, LineInputTakesUtf8CharactersWholeOrNotAtAll) {
    fresh_machine();
    text_mode();
    // Sends one key per byte, so a character beyond ASCII reaches the reader in pieces.
    auto bytes = [](const char* text) {
        std::vector<ScriptKey> k;
        for (const char* p = text; *p; ++p) k.push_back(plain_key(*p));
        return k;
    };
    Script script;
    // "a", "é", then "€" (no room for its three bytes in a 6-byte buffer), "b", two
    // Backspaces (b and the whole é), a lead byte cut short by "x", a stray continuation
    // byte, "ü" and Enter.
    script.steps.push_back(keys(bytes("a\xC3\xA9\xE2\x82\xAC" "b\b\b\xC3" "x\xA9\xC3\xBC\r")));
    script_start(script);
    // Five bytes are usable: "a" and "é" take three, so the three of "€" do not fit in the two
    // left, while "b" still does.
    char line[6];
    read_text_line(line, sizeof line);
    EXPECT_STREQ(line, "ax\xC3\xBC");
    // Echoed as one cell each, "?" beyond ASCII.
    EXPECT_EQ(text_row(0), "ax?");
}

TEST(Console, NumberLineConsumesTheWholeLine) {
    fresh_machine();
    text_mode();
    Script script;
    // If the rest of "12 and more" stayed behind, the next read would get it. The empty line and
    // "abc" hold no number, yet both are used up, so "next" is what remains.
    script.lines = {"12 and more", "", "abc", "next"};
    script_start(script);
    int16_t n = 0;
    EXPECT_TRUE(read_number_line(&n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(read_number_line(&n));
    EXPECT_FALSE(read_number_line(&n));
    char line[80];
    read_text_line(line, sizeof line);
    EXPECT_STREQ(line, "next");
}

TEST(Console, StandardOutputReachesTheProcessAndTheTextScreen) {
    fresh_machine();
    text_mode();
    // The capture has to start before the print it is meant to see.
    testing::internal::CaptureStdout();
    std_print("\n Hello %d \n", 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Hello 5 \n");
    // The leading "\n" puts the text on row 1; text_row cuts the space after the 5.
    EXPECT_EQ(text_row(1), " Hello 5");
}
