// The clipboard service: its bound on what is read, and the scripted host's clipboard.
#include "services/clipboard.h"
#include "host/script_clipboard.h"

#include <gtest/gtest.h>

// Checks the bounded take of a host's text by itself, then whole reads and writes through the
// script host. The second test leans on text and counters that the host keeps between calls, so
// its steps depend on their order.
TEST(Clipboard, ReadsTakeTextUpToTheBoundAndRefuseMoreWithNothingKept) {
    const std::string big(10u << 20, 'A');
    struct Case {
        const char* host_text;
        size_t max_bytes;
        ClipboardRead found;
        const char* text;
    } cases[] = {
        {nullptr, 100, ClipboardRead::Empty, ""},
        {"", 100, ClipboardRead::Empty, ""},
        {"GROB 1 1 0", 10, ClipboardRead::Text, "GROB 1 1 0"},
        {"GROB 1 1 0", 9, ClipboardRead::TooLarge, ""},
        {big.c_str(), 1u << 20, ClipboardRead::TooLarge, ""},
    };
    for (const Case& c : cases) {
        // Old text in the output shows that Empty and TooLarge clear it instead of leaving it as
        // it was.
        std::string text = "left from before";
        // The bound is inclusive: the ten characters of "GROB 1 1 0" pass at 10 and are refused at
        // 9.
        EXPECT_EQ(clipboard_take(c.host_text, c.max_bytes, text), c.found) << c.max_bytes;
        EXPECT_EQ(text, c.text);
    }
}

TEST(Clipboard, TheScriptHostKeepsWhatIsWrittenAndCanHaveNoClipboard) {
    script_set_clipboard("from another program");
    std::string text;
    EXPECT_EQ(clipboard_read(text, 1000), ClipboardRead::Text);
    EXPECT_EQ(text, "from another program");
    EXPECT_TRUE(clipboard_write("GROB 8 1 FF"));
    EXPECT_EQ(script_clipboard(), "GROB 8 1 FF");
    // The text placed by script_set_clipboard does not count as a write.
    EXPECT_EQ(script_clipboard_writes(), 1);
    EXPECT_EQ(script_clipboard_reads(), 1);
    script_set_clipboard_unavailable();
    EXPECT_FALSE(clipboard_write("x"));
    EXPECT_EQ(clipboard_read(text, 1000), ClipboardRead::Unavailable);
    EXPECT_EQ(text, "");
    script_set_clipboard("");
}
