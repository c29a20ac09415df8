// Titles from file names of any bytes: UTF-8 made valid, and its Latin-1 form.
#include <gtest/gtest.h>

#include <string>

#include "pc/machine.h"
#include "host/script_host.h"
#include "services/utf8_text.h"

namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string FFFD = "\xEF\xBF\xBD";

TEST(Utf8Text, EveryByteOutsideAWellFormedSequenceBecomesOneReplacementCharacter) {
    struct Case {
        std::string in, out, what;
    };
    // Replacement goes by byte, not by sequence: a surrogate's three bytes give three characters,
    // so a bad sequence can grow to three times its length.
    const Case cases[] = {
        {"frog", "frog", "ASCII"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "two-byte letters"},
        {"\xE6\x97\xA5\xF0\x9F\x90\xB8", "\xE6\x97\xA5\xF0\x9F\x90\xB8", "three and four bytes"},
        {"caf\xE9", "caf" + FFFD, "a Latin-1 byte"},
        {"\x80x", FFFD + "x", "a stray continuation byte"},
        {"a\xE6\x97", "a" + FFFD + FFFD, "a sequence cut short at the end"},
        {"\xC0\xAF", FFFD + FFFD, "an overlong slash"},
        {"\xED\xA0\x80", FFFD + FFFD + FFFD, "a surrogate"},
        {"\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD, "beyond U+10FFFF"},
        {"\xFF", FFFD, "a byte UTF-8 never uses"},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_utf8(c.in), c.out) << c.what;
}

TEST(Utf8Text, Latin1FormExistsOnlyUpToUFF) {
    std::string latin1;
    EXPECT_TRUE(utf8_to_latin1("\xC3\xA9t\xC3\xA9 - Veldor", latin1));
    EXPECT_EQ(latin1, "\xE9t\xE9 - Veldor");
    // These bytes encode U+65E5, far above U+00FF. The replacement character fails for the same
    // reason, so a repaired title has no Latin-1 form.
    EXPECT_FALSE(utf8_to_latin1("\xE6\x97\xA5", latin1));
    EXPECT_FALSE(utf8_to_latin1(FFFD, latin1));
}

TEST(Utf8Text, TitleOfANameInAnotherEncodingHoldsReplacementCharacters) {
    // The title drops the folders, keeps the extension, and turns the lone Latin-1 byte E9 into
    // one replacement character.
    machine_set_document_name("/home/u/caf\xE9.GRO");
    EXPECT_EQ(script_window_title(), "caf" + FFFD + ".GRO - Veldor");
    // Null takes the name away, and the title is the program's name alone.
    machine_set_document_name(nullptr);
    EXPECT_EQ(script_window_title(), "Veldor");
}

}  // namespace
