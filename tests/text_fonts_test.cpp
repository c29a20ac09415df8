// The text tool's font list: files that cannot be read are skipped, the rest kept in order.
#include "tools/text_fonts.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/test_support.h"

namespace {

// Checks which fonts open_text_fonts returns for the default list and for lists given in
// VELDOR_TEXT_FONTS, and the size limit of read_whole_file. Fonts are told apart by the height of
// a drawn "A", so the expected numbers depend on the font files installed on the system. The
// variable belongs to the whole process, so tests set it through a guard or clear it first.
const char* const MISC = "/usr/share/fonts/X11/misc/";

// The height of "A" in each font opened, which tells the fonts apart.
std::vector<int> heights(const std::vector<TextFace>& faces) {
    std::vector<int> h;
    for (const TextFace& face : faces) {
        Image image;
        EXPECT_TRUE(face.render("A", image));
        h.push_back(image.height());
    }
    return h;
}

// Removes the variable at the end instead of restoring an earlier value, so later tests see the
// default list.
struct FontsVariable {
    explicit FontsVariable(const std::string& value) { setenv("VELDOR_TEXT_FONTS", value.c_str(), 1); }
    ~FontsVariable() { unsetenv("VELDOR_TEXT_FONTS"); }
};

}  // namespace

TEST(TextFonts, TheDefaultListIsTheSmallBitmapFontsSmallestFirst) {
    unsetenv("VELDOR_TEXT_FONTS");
    const std::vector<int> h = heights(open_text_fonts());
    EXPECT_EQ(h, (std::vector<int>{7, 8, 10, 13, 14}));
}

TEST(TextFonts, FontsThatCannotBeReadAreSkippedAndTheRestKeptInOrder) {
    ScratchDir dir;
    write_file_bytes(dir.file("junk.pcf"), std::string(5000, 'j'));
    write_file_bytes(dir.file("empty.ttf"), "");
    // A plain open of a FIFO for reading blocks until a writer comes, so this entry would hang a
    // reader that does not guard against it.
    ASSERT_EQ(::mkfifo(dir.file("fifo.ttf").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.ttf").c_str(), 0755), 0);
    const std::string m = MISC;
    FontsVariable fonts(dir.file("missing.pcf.gz") + ":" + m + "6x13.pcf.gz:" + dir.file("junk.pcf") + ":" +
                        dir.file("empty.ttf") + ":" + dir.file("fifo.ttf") + ":" + dir.file("folder.ttf") + ":" + m +
                        "5x7.pcf.gz@7:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@30");
    const std::vector<TextFace> faces = open_text_fonts();
    const std::vector<int> h = heights(faces);
    // Fatal, because the lines below index three elements.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], 13);
    EXPECT_EQ(h[1], 7);
    // Only a lower bound is checked for the scalable font, whereas the bitmap fonts have exact
    // heights.
    EXPECT_GE(h[2], 30);
}

TEST(TextFonts, NoReadableFontGivesAnEmptyList) {
    FontsVariable fonts("/nonexistent/a.pcf.gz:/dev/null:/etc");
    EXPECT_TRUE(open_text_fonts().empty());
}

TEST(TextFonts, AWholeFileIsReadOnlyUpToTheLimit) {
    ScratchDir dir;
    write_file_bytes(dir.file("f"), "0123456789");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(read_whole_file(dir.file("f").c_str(), 10, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    // Ten bytes fit a limit of 10 but not 9. The buffer still holds the first read's data here, so
    // the next check shows that a refusal empties it.
    EXPECT_FALSE(read_whole_file(dir.file("f").c_str(), 9, bytes));
    EXPECT_TRUE(bytes.empty());
}
