// The progress of a long image read: when it shows, how often, and Esc.
#include <gtest/gtest.h>

#include "device/console.h"
#include "grobfile/load_progress.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "tests/test_support.h"

namespace {
// Each cell holds its character in the low byte and its attribute in the high one, so the mask
// keeps the text. Rows are joined without a break.
std::string text_screen() {
    std::string screen;
    for (uint16_t cell : vga().text) screen += static_cast<char>(cell & 0xFF);
    return screen;
}
}  // namespace

// The last argument is a time in ticks. The display starts 9 ticks after the first call, at 1009,
// and is then due every 4 ticks: 1013 and 1017. Keys are looked at only in those updates.
TEST(LoadProgress, ShowsAfterHalfASecondThenEveryQuarterAndStopsAtEsc) {
    fresh_machine();
    text_mode();
    LoadProgress p;
    EXPECT_TRUE(load_progress_step(p, 1, 200, 1000));
    EXPECT_TRUE(load_progress_step(p, 20, 200, 1008));  // 8 ticks: under half a second
    EXPECT_EQ(text_screen().find("Loading"), std::string::npos);
    EXPECT_TRUE(load_progress_step(p, 100, 200, 1009));
    EXPECT_NE(text_screen().find("   Loading... ESC stops it. "), std::string::npos);
    EXPECT_NE(text_screen().find("    50% read "), std::string::npos);
    // This key waits in the buffer through the call at 1012 and is taken by the update at 1013.
    keyboard_host_key('x', 0x2D);
    EXPECT_TRUE(load_progress_step(p, 120, 200, 1012)) << "not a quarter second since the last";
    EXPECT_EQ(text_screen().find(" 60% read "), std::string::npos);
    EXPECT_TRUE(load_progress_step(p, 140, 200, 1013)) << "another key does not stop it";
    EXPECT_NE(text_screen().find("    70% read "), std::string::npos);
    EXPECT_FALSE(key_waiting()) << "and is dropped";
    keyboard_host_key(27, 0x01);
    EXPECT_TRUE(load_progress_step(p, 150, 200, 1014)) << "Esc is looked for at the next update";
    // 1017 is 4 ticks after the update at 1013, so Esc is read now and the step returns false.
    EXPECT_FALSE(load_progress_step(p, 160, 200, 1017));
}

// The carriage return before the percentage lets a later one overwrite it on the same line; 3 of
// 10 is 30%.
TEST(LoadProgress, OnStandardOutputItNamesNoKey) {
    fresh_machine();
    LoadProgress p;
    p.output = ProgressOutput::StandardOutput;
    testing::internal::CaptureStdout();
    load_progress_step(p, 0, 10, 0);
    load_progress_step(p, 3, 10, 20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n   Loading... \n\r    30% read ");
}
