// The text tool, the transforms of a floating block and the clipboard, in whole sessions:
// the keys, the document afterwards, the text screen's lines and the undo steps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "canvas/page.h"
#include "pc/mouse_driver.h"
#include "host/script_clipboard.h"
#include "shell/undo.h"
#include "tests/test_support.h"
#include "tools/text_fonts.h"

namespace {

const ScriptKey ALT_T = extended_key(0x14), F2 = extended_key(0x3C), F3 = extended_key(0x3D);
// Ctrl with a letter gives the letter's place in the alphabet: C is 3, V is 22 (0x16) and Z is 26
// (0x1A).
const ScriptKey CTRL_A = plain_key(0x01), CTRL_C = plain_key(0x03), CTRL_V = plain_key(0x16);
const ScriptKey CTRL_Z = plain_key(0x1A), ESC = plain_key(0x1B), TAB = plain_key('\t');

using Steps = std::vector<ScriptStep>;
// All the keys go into one step. Joining two presses with + gives each its own step and its own
// three polls.
Steps press(std::vector<ScriptKey> pressed) { return {keys(std::move(pressed), 3)}; }

// An asymmetric picture, 5 x 4, at the top-left of the 159 x 93 image that F3 loads from PIC.GRO.
const std::vector<std::string> PICTURE = {"####.", "#....", "###..", "#...#"};
// The picture must fit in width x height. Each row replaces as many dots as it is long, so the
// rows keep their width.
std::vector<std::string> at_top_left(const std::vector<std::string>& picture, int width, int height) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (size_t r = 0; r < picture.size(); ++r) rows[r].replace(0, picture[r].size(), picture[r]);
    return rows;
}
// Writes the rows as GROB digits. Each row is filled up to whole bytes, so the number of digits is
// even: 5 pixels take 2 digits and 9 take 4. The leftmost of four pixels is the lowest bit, so
// "####." gives F0 and "#...#" gives 11. PICTURE as a whole gives F0107011.
std::string grob_of(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows[0].size());
    std::string digits;
    for (const std::string& row : rows) {
        for (int n = 0; n < 2 * (((width + 3) / 4 + 1) / 2); ++n) {
            int nibble = 0;
            for (int b = 0; b < 4; ++b)
                if (4 * n + b < width && row[4 * n + b] == '#') nibble |= 1 << b;
            digits += "0123456789ABCDEF"[nibble];
        }
    }
    return HEADER + std::to_string(width) + " " + std::to_string(rows.size()) + " " + digits;
}

// One run of the program in a directory of its own. The directory lasts as long as the Session, so
// files the program saved can still be read after run. The document is not kept here:
// current_page() shows that of the latest run, whichever Session made it.
struct Session {
    ScratchDir dir;
    std::string output;
    std::vector<std::string> picture = at_top_left(PICTURE, 159, 93);  // what PIC.GRO holds
    // Runs the steps after loading PIC.GRO (when load_picture), then Alt+X answered Y.
    int run(const Steps& steps, std::deque<std::string> lines = {}, bool load_picture = true) {
        // A new editor for each run, so no image, font choice or undo step comes over from the one
        // before.
        fresh_machine();
        write_file_bytes("PIC.GRO", grob_of(picture));
        Script script;
        script.steps = (load_picture ? press({F3}) : Steps{}) + steps +
                       Steps{at(300, 170, 0, 3), keys({alt_x()}, 3), keys({plain_key('y')})};
        // F3 is the first key pressed and asks for the file's name, so PIC must come before the
        // test's own lines.
        if (load_picture) lines.push_front("PIC");
        script.lines = std::move(lines);
        try {
            return run_program(script, {}, &output);
        } catch (const ScriptExhausted& e) {
            // The exception left run_program's capture of standard output open. It must end here,
            // since googletest allows only one at a time and the next run would fail to start its
            // own. The -1 then fails the caller's check for exit code 0.
            testing::internal::GetCapturedStdout();
            ADD_FAILURE() << "the session did not end: " << e.what();
            return -1;
        }
    }
};

// Tests use this count beside document_picture, which sees only its own rectangle: together they
// show that nothing was set elsewhere.
long set_pixels() {
    long n = 0;
    for (int y = 0; y < current_page().document().height(); ++y)
        for (int x = 0; x < current_page().document().width(); ++x) n += current_page().document().get(x, y);
    return n;
}

long set_pixels(const Image& image) {
    long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.get(x, y);
    return n;
}

// The text as the default list's font number `font` draws it.
Image drawn(const char* text, size_t font) {
    // open_text_fonts is to use the default list here, whatever an earlier test left in the
    // variable.
    unsetenv("VELDOR_TEXT_FONTS");
    std::vector<TextFace> fonts = open_text_fonts();
    Image image;
    // EXPECT_GT reports a list that is too short but does not stop, so the index is tested again
    // before use. The image returned is then empty.
    EXPECT_GT(fonts.size(), font);
    if (fonts.size() > font) {
        EXPECT_TRUE(fonts[font].render(text, image));
    }
    return image;
}

// Whether the document holds exactly the image's set pixels with its top-left at (x, y).
testing::AssertionResult holds_only(const Image& image, int x, int y) {
    // Clear pixels are compared as well as set ones. Once the whole block agrees, equal counts of
    // set pixels mean that none is set outside it.
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c)
            if (current_page().document().get(x + c, y + r) != image.get(c, r))
                return testing::AssertionFailure() << "pixel " << c << "," << r << " of the block differs";
    if (set_pixels() != set_pixels(image)) return testing::AssertionFailure() << "other pixels are set";
    return testing::AssertionSuccess();
}

}  // namespace

// The canvas is at zoom 2, so a click at pixel (40, 40) puts the block's top-left at cell (20,
// 20). Tab is given both in separate steps and as five keys in one step; five bring the choice
// back to the first font.
TEST(TextTool, TheTextIsLaidDownInTheCurrentFontAndTabStepsToTheNext) {
    struct Case {
        const char* what;
        Steps before_click;
        size_t font;
    } cases[] = {
        {"the first font", {}, 0},
        {"Tab: the second", press({TAB}), 1},
        {"Tab twice: the third", press({TAB}) + press({TAB}), 2},
        {"Tab five times: round to the first", press({TAB, TAB, TAB, TAB, TAB}), 0},
    };
    for (const Case& c : cases) {
        Session s;
        // No picture is loaded, so the document starts empty and holds_only can ask for the text
        // alone.
        ASSERT_EQ(s.run(Steps{at(40, 40, 0, 3)} + press({ALT_T}) + c.before_click + click(40, 40), {"Hp4"}, false), 0);
        const Image expected = drawn("Hp4", c.font);
        EXPECT_TRUE(holds_only(expected, 20, 20)) << c.what;
    }
    // The font Tab stepped to stays the current one for the next text.
    Session s;
    // Only the first text is followed by a Tab, yet both are expected in font 1. The second click,
    // at pixel (100, 40), is cell (50, 20).
    ASSERT_EQ(s.run(press({ALT_T}) + press({TAB}) + click(40, 40) + press({ALT_T}) + click(100, 40), {"A", "B"}, false), 0);
    const Image a = drawn("A", 1), b = drawn("B", 1);
    EXPECT_EQ(document_picture(20, 20, a.width(), a.height()), picture_of(a));
    EXPECT_EQ(document_picture(50, 20, b.width(), b.height()), picture_of(b));
    // The sum holds only if the two texts do not overlap and nothing else is set.
    EXPECT_EQ(set_pixels(), set_pixels(a) + set_pixels(b));
}

// Here the picture is loaded first, so "as it was" means the 10 set pixels of PICTURE (4 + 1 + 3 +
// 2) and no others. In the last case the list names a missing file and one that is no font, and
// the 'k' answers the message, which waits for a key.
TEST(TextTool, EscAnEmptyLineOrNoReadableFontLeaveTheImageAsItWas) {
    struct Case {
        const char* what;
        const char* fonts;
        Steps steps;
        std::deque<std::string> lines;
        const char* shown;
    } cases[] = {
        {"Esc while the text floats", nullptr, press({ALT_T}) + Steps{at(40, 40, 0, 3)} + press({ESC}), {"Hi"}, nullptr},
        {"an empty line", nullptr, press({ALT_T}), {""}, nullptr},
        {"no font readable", "/nonexistent/5x7.pcf.gz:/etc/passwd", press({ALT_T}) + press({plain_key('k')}), {},
         " No font for the text tool could be read."},
    };
    for (const Case& c : cases) {
        if (c.fonts) setenv("VELDOR_TEXT_FONTS", c.fonts, 1);
        Session s;
        EXPECT_EQ(s.run(c.steps, c.lines), 0) << c.what;
        // Unset before the checks, so that the next case gets the default fonts again.
        unsetenv("VELDOR_TEXT_FONTS");
        EXPECT_EQ(document_picture(0, 0, 5, 4), PICTURE) << c.what;
        EXPECT_EQ(set_pixels(), 10) << c.what;
        if (c.shown) {
            EXPECT_TRUE(screen_showed(c.shown)) << c.what;
        }
    }
}

// A single Ctrl+Z must take the whole text away, and the one step left to redo shows that it was
// not split.
TEST(TextTool, ATextIsOneUndoStep) {
    Session s;
    ASSERT_EQ(s.run(press({ALT_T}) + click(40, 40) + press({CTRL_Z}), {"Hi"}), 0);
    EXPECT_EQ(document_picture(0, 0, 5, 4), PICTURE);
    EXPECT_EQ(set_pixels(), 10);
    EXPECT_EQ(redo_steps(current_page()), 1);
}

// PICTURE has no symmetry, so mirror, flip and turn each give a different result. The drag from
// (0, 0) to (10, 8) covers 5 x 4 cells at zoom 2. The keys come while the copy floats at pixel
// (80, 40), and the click there drops it at cell (40, 20). A turn clockwise takes pixel (x, y) to
// (3 - y, x), so the left column, read upwards, becomes the top row "####".
TEST(BlockTransforms, EachKeyChangesTheFloatingBlockBeforeItIsDropped) {
    struct Case {
        const char* what;
        std::vector<ScriptKey> keys;
        std::vector<std::string> expected;
    } cases[] = {
        {"X mirrors left to right", {plain_key('x')}, {".####", "....#", "..###", "#...#"}},
        {"Y flips top to bottom", {plain_key('Y')}, {"#...#", "###..", "#....", "####."}},
        {"R turns clockwise", {plain_key('r')}, {"####", ".#.#", ".#.#", "...#", "#..."}},
        {"I inverts", {plain_key('i')}, {"....#", ".####", "...##", ".###."}},
        {"X twice gives it back", {plain_key('x'), plain_key('X')}, PICTURE},
        {"four turns give it back", {plain_key('r'), plain_key('r'), plain_key('R'), plain_key('r')}, PICTURE},
    };
    for (const Case& c : cases) {
        Session s;
        // A copy of the picture, dropped with its top-left at cell (40, 20).
        ASSERT_EQ(s.run(press({plain_key('c')}) + drag(0, 0, 10, 8) + Steps{at(80, 40, 0, HELD)} + press(c.keys) +
                        click(80, 40)),
                  0);
        // The size comes from the expected picture because a turn makes the 5 x 4 block 4 x 5.
        const int width = static_cast<int>(c.expected[0].size()), height = static_cast<int>(c.expected.size());
        EXPECT_EQ(document_picture(40, 20, width, height), c.expected) << c.what;
        EXPECT_EQ(document_picture(0, 0, 5, 4), PICTURE) << c.what;  // a copy keeps its source
    }
}

// The order of the keys shows in the result: a turn and then a flip puts "####" at the bottom,
// while a flip and then a turn would leave it on top.
TEST(BlockTransforms, AMoveOfATurnedBlockClearsItsSourceAndIsOneUndoStep) {
    Session s;
    ASSERT_EQ(s.run(press({plain_key('m')}) + drag(0, 0, 10, 8) + Steps{at(80, 40, 0, HELD)} +
                    press({plain_key('r'), plain_key('y')}) + click(80, 40)),
              0);
    EXPECT_EQ(document_picture(40, 20, 4, 5), (std::vector<std::string>{"#...", "...#", ".#.#", ".#.#", "####"}));
    EXPECT_EQ(document_picture(0, 0, 5, 4), (std::vector<std::string>{".....", ".....", ".....", "....."}));
    // Still 10 set pixels: the block was moved and not copied.
    EXPECT_EQ(set_pixels(), 10);
    Session undone;
    // One Ctrl+Z must both take away the dropped block and bring back its source. If these were
    // two steps, one of the checks below would fail.
    ASSERT_EQ(undone.run(press({plain_key('m')}) + drag(0, 0, 10, 8) + Steps{at(80, 40, 0, HELD)} +
                         press({plain_key('r')}) + click(80, 40) + press({CTRL_Z})),
              0);
    EXPECT_EQ(document_picture(0, 0, 5, 4), PICTURE);
    EXPECT_EQ(set_pixels(), 10);
}

TEST(BlockTransforms, TheWheelScrollsTheViewUnderAFloatingBlock) {
    // At zoom 2 the usual 159 x 93 image fits the canvas whole (318 x 186 pixels), so this test
    // needs a larger one to scroll.
    Session s;
    // A 300 x 200 document with the picture at its top-left.
    s.picture = at_top_left(PICTURE, 300, 200);
    ScriptStep wheel = at(80, 40, 0, HELD);
    wheel.wheel_down = 2;  // eight rows
    ASSERT_EQ(s.run(press({plain_key('c')}) + drag(0, 0, 10, 8) + Steps{at(80, 40, 0, HELD), wheel} +
                    press({plain_key('x')}) + click(80, 40)),
              0);
    // Pixel row 40 was cell row 20 before the wheel; eight rows further down the document it is
    // row 28. The mirroring came after the scroll, so the block was still floating then.
    EXPECT_EQ(document_picture(40, 28, 5, 4), (std::vector<std::string>{".####", "....#", "..###", "#...#"}));
    // The source's 10 pixels and the copy's 10.
    EXPECT_EQ(set_pixels(), 20);
}

// The text is turned in the first font, and then Tab changes the font. The expected image is the
// second font's text turned here by hand, so the check does not lean on the program's own turning.
TEST(BlockTransforms, ATabAfterATurnDrawsTheNextFontTurnedToo) {
    Session s;
    ASSERT_EQ(s.run(press({ALT_T}) + Steps{at(40, 40, 0, HELD)} + press({plain_key('r')}) + press({TAB}) +
                    click(40, 40), {"Hi"}, false),
              0);
    Image expected = drawn("Hi", 1);
    Image turned;
    // Height and width change places. Pixel (x, y) goes to (height - 1 - y, x): in a text 7 high,
    // the top-left pixel lands at (6, 0).
    ASSERT_TRUE(turned.create(expected.height(), expected.width()));
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) turned.set(expected.height() - 1 - y, x, expected.get(x, y));
    EXPECT_TRUE(holds_only(turned, 20, 20));
}

TEST(Clipboard, CtrlCPutsWhatF2WouldSaveAndCtrlATakesTheWholeImage) {
    script_set_clipboard("");
    Session s;
    // The same drag is made once for Ctrl+C and once for F2, so both take the same cells. The
    // typed name SAVED becomes the file SAVED.GRO.
    ASSERT_EQ(s.run(press({CTRL_C}) + drag(0, 0, 14, 10) + press({F2}) + drag(0, 0, 14, 10), {"SAVED"}), 0);
    EXPECT_EQ(script_clipboard(), read_file_bytes(s.dir.file("SAVED.GRO")));
    // A drag of 14 x 10 pixels at zoom 2 is 7 x 5 cells, and "7 5 " is four characters long.
    EXPECT_EQ(script_clipboard().substr(0, HEADER.size() + 4), HEADER + "7 5 ");
    // Saving with F2 must not touch the clipboard: the one write is Ctrl+C's.
    EXPECT_EQ(script_clipboard_writes(), 1);

    script_set_clipboard("");
    Session all;
    // The whole document at zoom 2 fills the canvas: the drag for F2 covers it.
    ASSERT_EQ(all.run(press({CTRL_C}) + press({CTRL_A}) + press({F2}) + drag(0, 0, 318, 186), {"ALL"}), 0);
    EXPECT_EQ(script_clipboard(), read_file_bytes(all.dir.file("ALL.GRO")));
    EXPECT_EQ(script_clipboard().substr(0, HEADER.size() + 7), HEADER + "159 93 ");
}

// The three texts hold the same GROB. The second starts five characters before the end of HEADER,
// at "GROB "; the third has the digits F0107011 broken up by white space, which must not count as
// data.
TEST(Clipboard, CtrlVOfAGrobFloatsItAndAClickDropsItInOneUndoStep) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"as F2 writes it", grob_of(PICTURE)},
        {"without the %%HP: line", grob_of(PICTURE).substr(HEADER.size() - 5)},
        {"wrapped, with other white space", "\n  GROB 5 4\r\nF0 10\n\t70\r\n11\n\n"},
    };
    for (const Case& c : cases) {
        script_set_clipboard(c.text);
        Session s;
        // The 'x' between paste and click mirrors the block, which shows that it floats and is not
        // yet in the document. The click at pixel (60, 60) drops it at cell (30, 30).
        ASSERT_EQ(s.run(Steps{at(60, 60, 0, HELD)} + press({CTRL_V}) + press({plain_key('x')}) + click(60, 60)), 0);
        EXPECT_EQ(document_picture(30, 30, 5, 4), (std::vector<std::string>{".####", "....#", "..###", "#...#"})) << c.what;
        EXPECT_EQ(set_pixels(), 20) << c.what;
        // Neither mirroring nor dropping the block may read the clipboard again.
        EXPECT_EQ(script_clipboard_reads(), 1) << c.what;
    }
    script_set_clipboard(grob_of(PICTURE));
    Session undone;
    ASSERT_EQ(undone.run(press({CTRL_V}) + click(60, 60) + press({CTRL_Z})), 0);
    // One Ctrl+Z leaves just the loaded picture's 10 pixels.
    EXPECT_EQ(set_pixels(), 10);
    // A copy to the clipboard and a paste of it back give the same image.
    script_set_clipboard("");
    Session round_trip;
    // The copied block is pasted back in the same session and dropped at pixel (100, 60), which is
    // cell (50, 30).
    ASSERT_EQ(round_trip.run(press({CTRL_C}) + drag(0, 0, 10, 8) + press({CTRL_V}) + click(100, 60)), 0);
    EXPECT_EQ(document_picture(50, 30, 5, 4), PICTURE);
}

// The 'k' answers the message, which waits for a key. The click that follows would drop a floating
// block if the paste had made one; instead the pen sets one pixel, 11 with the picture's 10.
TEST(Clipboard, AnythingButAGrobIsRefusedWithOneLineAndNothingChanges) {
    struct Case {
        const char* what;
        std::string text;
        const char* shown;
    } cases[] = {
        {"plain text", "Hello, world", " The clipboard holds no GROB."},
        {"nothing", "", " The clipboard holds no GROB."},
        {"a binary object's header", "HPHP48-E\x1e\x2b", " The clipboard holds no GROB."},
        {"10 MB", std::string(10u << 20, 'A'), " The clipboard holds too much to be a GROB."},
    };
    for (const Case& c : cases) {
        script_set_clipboard(c.text);
        Session s;
        ASSERT_EQ(s.run(press({CTRL_V}) + press({plain_key('k')}) + click(60, 60)), 0) << c.what;
        EXPECT_TRUE(screen_showed(c.shown)) << c.what;
        // Only the pen's click after the key returned.
        EXPECT_EQ(set_pixels(), 11) << c.what;
        EXPECT_EQ(document_picture(0, 0, 5, 4), PICTURE) << c.what;
    }
    // Empties the clipboard, so that the last case's 10 MB do not stay for later tests.
    script_set_clipboard("");
}
