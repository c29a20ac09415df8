// The document larger than the canvas: opened whole, scrolled, picked whole, resized, kept.
#include <gtest/gtest.h>

#include <csignal>

#include "canvas/page.h"
#include "device/mouse.h"
#include "formats/grob_format.h"
#include "grobfile/image_files.h"
#include "services/process.h"
#include "shell/image_size.h"
#include "shell/undo.h"
#include "tests/test_support.h"
#include "print/print.h"
#include "shell/pen.h"
#include "tools/blocks.h"
#include "tools/fill.h"
#include "tools/region.h"

namespace {
const ScriptKey F2 = extended_key(0x3C), F3 = extended_key(0x3D), ALT_I = extended_key(0x17);
const ScriptKey PAGE_UP = extended_key(0x49), PAGE_DOWN = extended_key(0x51), RIGHT = extended_key(0x4D);
// Ctrl with a letter arrives as the ASCII control code of that letter's place in the alphabet: A
// is 0x01, Y 0x19, Z 0x1A.
const ScriptKey SELECT_ALL = plain_key(0x01), CTRL_Z = plain_key(0x1A), CTRL_Y = plain_key(0x19);

// One key as a list of one step, so that sequences can be joined with + in the order they are
// played.
std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, HELD)}; }

// The bytes of a GROB of the size whose pixels follow a pattern that differs at every corner.
std::string patterned_grob(int width, int height) {
    Image image;
    // EXPECT, not ASSERT: a gtest ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(image.create(width, height));
    // The last column and the last row are set throughout, so an image that loses even one column
    // or row no longer matches. Inside, the remainder decides: (5, 0) gives 35 % 11 = 2 and is
    // set, (1, 0) gives 7 and stays clear.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 13) % 11 < 3 || x == width - 1 || y == height - 1) image.set(x, y, true);
    return grob_bytes(image);
}

// The wheel turned with the pointer at (100, 100) and no button down. The scroll cases below fix a
// notch at four image pixels either way: wheel(2) ends at row 8, wheel(0, 3) at column 12.
// Negative counts go up or left.
ScriptStep wheel(int down, int across = 0) {
    ScriptStep step = at(100, 100, 0, HELD);
    step.wheel_down = down;
    step.wheel_across = across;
    return step;
}

// F2, Ctrl+A in the region pick, then the name typed at the prompt.
std::vector<ScriptStep> save_all() { return press(F2) + press(SELECT_ALL); }

std::string size_of(const Image& image) { return std::to_string(image.width()) + " x " + std::to_string(image.height()); }
}  // namespace

TEST(LargeImage, OpensWholeAndIsSavedByteForByteFromEveryCornerOfTheView) {
    fresh_machine();
    ScratchDir dir;
    // The view shows 159 x 93 pixels at the starting zoom of 2, so this image leaves 41 columns
    // and 27 rows to scroll. Twenty notches ask for 80 and are held at those limits.
    const std::string big = patterned_grob(200, 120);
    write_file_bytes("BIG.GRO", big);
    // Top-left, bottom-left (the wheel), bottom-right (sideways), top-right (Page Up twice).
    Script script = session(save_all() + wheel(20) + save_all() + wheel(0, 20) + save_all() + press(PAGE_UP) +
                                press(PAGE_UP) + save_all(),
                            {"one", "two", "three", "four"});
    // The four answers are used in order, one for each save. A save that took only the visible
    // part, or started from the view's origin, would give different bytes from at least one
    // corner.
    ASSERT_EQ(run_program(script, {"BIG.GRO"}), 0);
    EXPECT_EQ(size_of(current_page().document().image()), "200 x 120");
    // The last save was made at the top-right: the sideways scroll is still at its limit of 41,
    // and Page Up has brought the rows back to 0.
    EXPECT_EQ(current_page().view().origin_x(), 200 - 159);
    EXPECT_EQ(current_page().view().origin_y(), 0);
    for (const char* name : {"one.GRO", "two.GRO", "three.GRO", "four.GRO"}) EXPECT_EQ(read_file_bytes(name), big) << name;
    EXPECT_FALSE(screen_showed("ERROR"));
}

TEST(LargeImage, TheWheelPagesAndArrowsAtTheEdgeMoveTheViewAndStopAtTheImagesEdges) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("BIG.GRO", patterned_grob(400, 300));
    // At zoom 2, x = 317 lies in the view's last column, cell 158. The arrow has no further cell
    // to go to, so the view moves by one pixel instead.
    ScriptStep at_right_edge = at(317, 100, 0, HELD);
    at_right_edge.keys = {RIGHT};
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        int x, y;
    };
    // A page is 81 rows, less than the 93 in view, so some rows stay visible from one page to the
    // next: two down and one up is 162 - 81 = 81. Four pages down would be 324 and stop at 300 -
    // 93 = 207.
    const std::vector<Case> cases = {
        {"two notches down", {wheel(2)}, 0, 8},
        {"three sideways", {wheel(0, 3)}, 12, 0},
        {"up from the top", {wheel(-2)}, 0, 0},
        {"a page down and one up", press(PAGE_DOWN) + press(PAGE_DOWN) + press(PAGE_UP), 0, 81},
        {"pages past the bottom", press(PAGE_DOWN) + press(PAGE_DOWN) + press(PAGE_DOWN) + press(PAGE_DOWN), 0, 300 - 93},
        {"an arrow at the right edge", {at_right_edge}, 1, 0},
        {"far past the right", {wheel(0, 500)}, 400 - 159, 0},
    };
    for (const Case& c : cases) {
        // The scratch directory lives through the whole loop, so BIG.GRO is written once and
        // opened again by each case, which must start from an unscrolled view.
        fresh_machine();
        ASSERT_EQ(run_program(session(c.steps), {"BIG.GRO"}), 0) << c.what;
        EXPECT_EQ(current_page().view().origin_x(), c.x) << c.what;
        EXPECT_EQ(current_page().view().origin_y(), c.y) << c.what;
        EXPECT_EQ(undo_steps(current_page()), 0) << c.what << ": scrolling is no step";
    }
}

TEST(LargeImage, CtrlWheelZoomsKeepingTheImagePixelUnderThePointerUnderIt) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("BIG.GRO", patterned_grob(400, 300));
    // The pointer brought to the place, then the wheel turned there with Ctrl held.
    auto zoom_wheel = [](int x, int y, int notches) {
        ScriptStep turn = at(x, y, 0, HELD);
        turn.wheel_zoom = notches;
        return std::vector<ScriptStep>{at(x, y, 0, HELD), turn};
    };
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        int x, y;              // the pointer on the screen at the last turn
        int zoom;              // after it
        int column, row;       // the image pixel under the pointer after it
    };
    // The expected pixel is the one under the pointer before the turn. At (100, 60) and zoom 2
    // that is (50, 30); at zoom 3 the pointer is 33 columns and 20 rows into the view, so the
    // origin becomes (17, 10). The fourth case starts from that origin. In the last one the origin
    // would have to be (-50, -30); it is held at 0, and the pixel under the pointer changes to
    // (100, 60).
    const std::vector<Case> cases = {
        {"one notch in", zoom_wheel(100, 60, 1), 100, 60, 3, 50, 30},
        {"two in at the canvas's far corner", zoom_wheel(300, 150, 2), 300, 150, 4, 150, 75},
        {"past the closest look", zoom_wheel(101, 61, 9), 101, 61, 8, 50, 30},
        {"in, then out again at another place", zoom_wheel(100, 60, 1) + zoom_wheel(60, 30, -1), 60, 30, 2,
         17 + 60 / 3, 10 + 30 / 3},
        {"after a scroll", std::vector<ScriptStep>{wheel(10)} + zoom_wheel(160, 100, 2), 160, 100, 4, 80, 40 + 50},
        {"out at the top-left: held inside the image", zoom_wheel(100, 60, -1), 100, 60, 1, 100, 60},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ASSERT_EQ(run_program(session(c.steps), {"BIG.GRO"}), 0) << c.what;
        const View& view = current_page().view();
        EXPECT_EQ(view.zoom(), c.zoom) << c.what;
        EXPECT_EQ(view.column_at(c.x), c.column) << c.what;
        EXPECT_EQ(view.row_at(c.y), c.row) << c.what;
        EXPECT_EQ(undo_steps(current_page()), 0) << c.what << ": a zoom is no step";
    }
}

TEST(LargeImage, AStrokeHeldAtTheBottomEdgeScrollsAndDrawsOnWithoutAGap) {
    fresh_machine();
    ScratchDir dir;
    // A size with no digits after it opens as a clear image, so the pixels found set below come
    // from the stroke alone.
    write_file_bytes("TALL.GRO", HEADER + "159 400 ");
    // The button goes down at row 150 / 2 = 75, then the pointer rests on the canvas's last screen
    // row, 185, for a long step. Nothing moves the pointer in that time, so further drawing has to
    // come from the scrolling itself.
    Script script = session({at(100, 150, 0, HELD), at(100, 150, 1, HELD), at(100, 185, 1, 400), at(100, 185, 0, HELD)});
    ASSERT_EQ(run_program(script, {"TALL.GRO"}), 0);
    const int scrolled = current_page().view().origin_y();
    // Without real scrolling the loop below would only check an ordinary short line.
    ASSERT_GT(scrolled, 20);
    const Image& image = undo_current_image(current_page());
    for (int y = 0; y < 400; ++y) {
        // The pointer stays over view row 92, so the stroke ends at image row 92 plus the rows
        // scrolled. A clear row in between would be a gap left by a scroll step.
        EXPECT_EQ(image.get(50, y), y >= 75 && y <= 92 + scrolled) << "row " << y;
    }
    EXPECT_EQ(undo_steps(current_page()), 1) << "one stroke, one step";
}

TEST(LargeImage, CtrlAPicksTheWholeDocumentInTheBlockTools) {
    fresh_canvas(3);
    paint_picture(0, 0, {"#"});
    // At zoom 3 the canvas shows only 106 x 62 cells, so this corner pixel is out of view and is
    // erased only if Ctrl+A takes in the whole document.
    paint_picture(158, 92, {"#"});
    script_start(Script{{keys({SELECT_ALL}, 2)}});
    erase_block(current_page());
    EXPECT_TRUE(current_page().document().image().is_clear()) << "also the pixels right of and below the view";
}

TEST(LargeImage, TheTitleShowsTheRegionsSizeWhileItIsDragged) {
    fresh_canvas(3);
    Script script{{at(30, 30, 0, 2), at(30, 30, 1, 2), at(60, 39, 1, 6)}};
    // The button is never released, so the pick cannot finish. The budget ends the script in the
    // middle of the drag, and the exception leaves the title as it was at that moment.
    script.budget = 40;
    script_start(script);
    Rect area;
    EXPECT_THROW(pick_region(current_page(), area), ScriptExhausted);
    // At zoom 3 the drag runs from cell (10, 10) to cell (20, 13); the size shown is the
    // difference, 10 x 3.
    EXPECT_EQ(script_window_title(), "159 x 93 - zoom 3 - region 10 x 3 - Veldor");
}

TEST(ImageSize, ReadsTheWidthAndHeightInEitherForm) {
    struct Case {
        const char* text;
        bool read;
        int width, height;
    };
    const Case cases[] = {
        {"131x64", true, 131, 64}, {"131 64", true, 131, 64}, {" 131 X 64 ", true, 131, 64}, {"131 x64", true, 131, 64},
        {"13164", false}, {"131x", false}, {"x64", false}, {"131x64x2", false}, {"-5x3", false}, {"12345678x1", false},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        EXPECT_EQ(parse_image_size(c.text, width, height), c.read) << c.text;
        // The refused cases give no width or height, so only the return value is checked for them.
        if (c.read) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
}

TEST(ImageSize, AltIGrowsAndCutsAtTheRightAndBottomIsUndoneExactlyAndRefusesWhatNoImageIs) {
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::deque<std::string> lines;
        std::string size;
        std::vector<std::string> corner;  // the pixels 157..158 x 91..92
        int steps_made;
        bool refused;
    };
    // Each click is one undo step, so 2 is the count when a resize changes nothing, and a resize
    // that takes effect makes it 3. The second pixel is the bottom-right one of the default image,
    // the first to be lost when either side shrinks.
    const std::vector<ScriptStep> drawn = click(0, 0) + click(316, 184);  // pixels (0, 0) and (158, 92)
    const std::vector<Case> cases = {
        {"larger", press(ALT_I), {"300 x 200"}, "300 x 200", {"..", ".#"}, 3, false},
        {"smaller", press(ALT_I), {"158x92"}, "158 x 92", {"..", ".."}, 3, false},
        {"smaller, undone", press(ALT_I) + press(CTRL_Z), {"100x50"}, "159 x 93", {"..", ".#"}, 2, false},
        {"undone and redone", press(ALT_I) + press(CTRL_Z) + press(CTRL_Y), {"100x50"}, "100 x 50", {"..", ".."}, 3,
         false},
        {"the same size", press(ALT_I), {"159 93"}, "159 x 93", {"..", ".#"}, 2, false},
        {"Esc", press(ALT_I) + press(plain_key(27)), {}, "159 x 93", {"..", ".#"}, 2, false},
        {"an empty answer", press(ALT_I), {""}, "159 x 93", {"..", ".#"}, 2, false},
        {"too wide", press(ALT_I) + press(plain_key('q')), {"4097x1"}, "159 x 93", {"..", ".#"}, 2, true},
        {"too many pixels", press(ALT_I) + press(plain_key('q')), {"2049x2049"}, "159 x 93", {"..", ".#"}, 2, true},
        {"no size", press(ALT_I) + press(plain_key('q')), {"0x5"}, "159 x 93", {"..", ".#"}, 2, true},
        {"no numbers", press(ALT_I) + press(plain_key('q')), {"big"}, "159 x 93", {"..", ".#"}, 2, true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        ASSERT_EQ(run_program(session(drawn + c.steps, c.lines)), 0) << c.what;
        const Image& image = undo_current_image(current_page());
        EXPECT_EQ(size_of(image), c.size) << c.what;
        EXPECT_TRUE(image.get(0, 0)) << c.what;
        // Starting from a std::string makes each + append a character; two chars added together
        // would give an int. Where the image was cut, some of these pixels lie outside it, and the
        // expected dots rely on get reading clear there.
        EXPECT_EQ(std::string(1, image.get(157, 91) ? '#' : '.') + (image.get(158, 91) ? '#' : '.'), c.corner[0])
            << c.what;
        EXPECT_EQ(std::string(1, image.get(157, 92) ? '#' : '.') + (image.get(158, 92) ? '#' : '.'), c.corner[1])
            << c.what;
        EXPECT_EQ(undo_steps(current_page()), c.steps_made) << c.what;
        // Checked in both directions: an unchanged size, Esc and an empty answer must leave the
        // image alone without showing the error.
        EXPECT_EQ(screen_showed(" ERROR - Size NOT changed! "), c.refused) << c.what;
    }
}

TEST(LargeImage, A2048By2048FileOpensWholeAndA4097WideOneIsRefusedByItsLimits) {
    fresh_machine();
    ScratchDir dir;
    // 2048 x 2048 is exactly 4,194,304 pixels, the largest area accepted. The other two files each
    // break one limit alone: 4097 x 1 has few pixels but too long a side, while 3000 x 3000 has
    // permitted sides but 9,000,000 pixels.
    write_file_bytes("HUGE.GRO", patterned_grob(2048, 2048));
    write_file_bytes("WIDE.GRO", HEADER + "4097 1 ");
    write_file_bytes("MANY.GRO", HEADER + "3000 3000 ");
    ASSERT_EQ(run_program(session(save_all(), {"copy"}), {"HUGE.GRO"}), 0);
    EXPECT_EQ(size_of(current_page().document().image()), "2048 x 2048");
    EXPECT_EQ(read_file_bytes("copy.GRO"), read_file_bytes("HUGE.GRO"));

    fresh_machine();
    std::string out;
    // The script is empty because the refusal comes at the start: the program returns 1 with its
    // message in the output, and no key is needed to leave it.
    EXPECT_EQ(run_program(Script{}, {"WIDE.GRO"}, &out), 1);
    EXPECT_NE(out.find("WIDE.GRO is 4097 x 1"), std::string::npos) << out;
    EXPECT_NE(out.find("(4,096 pixels a side and 4,194,304 pixels in all)"), std::string::npos) << out;
    EXPECT_NE(out.find("veldor --convert --fit"), std::string::npos) << out;
    fresh_machine();
    EXPECT_EQ(run_program(Script{}, {"MANY.GRO"}, &out), 1);
    EXPECT_NE(out.find("MANY.GRO is 3000 x 3000, larger than an image Veldor edits"), std::string::npos) << out;

    fresh_machine();
    // The same file refused from inside the editor. The click sets pixel (10, 10) first, so the
    // checks can tell the kept image from a fresh blank one.
    ASSERT_EQ(run_program(session(click(20, 20) + press(F3) + press(plain_key('q')), {"wide"})), 0);
    EXPECT_TRUE(screen_showed(" The image is 4097 x 1; Veldor edits images of up to "));
    EXPECT_TRUE(screen_showed(" 4,096 pixels a side and 4,194,304 pixels in all. "));
    EXPECT_EQ(size_of(undo_current_image(current_page())), "159 x 93") << "the image before stays";
    EXPECT_TRUE(undo_current_image(current_page()).get(10, 10));
}

TEST(LargeImage, AnImageLoadsAtItsOwnSizeSmallerOrLargerThanTheDefault) {
    fresh_machine();
    ScratchDir dir;
    // Eight pixels are two hex digits a row: F0 is the first row and 0F the second.
    write_file_bytes("SMALL.GRO", HEADER + "8 2 F00F");
    write_file_bytes("WIDE.GRO", patterned_grob(300, 40));
    // The typed name has neither the extension nor the capitals of SMALL.GRO, and the load still
    // has to find it.
    ASSERT_EQ(run_program(session(press(F3), {"small"})), 0);
    EXPECT_EQ(size_of(undo_current_image(current_page())), "8 x 2") << "never padded to the default size";
    fresh_machine();
    ASSERT_EQ(run_program(session(press(F3) + press(F3), {"small", "wide"})), 0);
    EXPECT_EQ(size_of(undo_current_image(current_page())), "300 x 40");
    EXPECT_EQ(undo_steps(current_page()), 2);
    fresh_machine();
    ASSERT_EQ(run_program(session(press(F3) + press(F3) + press(CTRL_Z), {"wide", "small"})), 0);
    EXPECT_EQ(size_of(undo_current_image(current_page())), "300 x 40") << "the load of the smaller one is undone, size included";
}

namespace {
// Runs in the child process that EXPECT_EXIT makes, so the signal ends the child and the test goes
// on to read the file it left. process_start comes first, before the script can raise the signal.
void run_until_the_signal(const Script& script, std::vector<std::string> args) {
    process_start();
    run_program(script, std::move(args));
}
}  // namespace

TEST(LargeImage, TheRecoveryFileHoldsTheWholeImageAtItsOwnSize) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("BIG.GRO", HEADER + "200 120 ");
    ScriptStep signal = at(100, 100, 0, HELD);
    signal.signal = SIGTERM;
    Script script;
    // Both scrolls run to their limits, origin (41, 27), so the click on view cell (158, 92) sets
    // image pixel (199, 119). The signal follows the click, when there is a change to recover.
    script.steps = std::vector<ScriptStep>{wheel(0, 50), wheel(50)} + click(316, 184) + signal;
    // ExitedWithCode asks for an ordinary exit with 143, not a death by the signal. The anchors
    // require the message to be all that the child wrote to its error output.
    EXPECT_EXIT(run_until_the_signal(script, {"BIG.GRO"}), testing::ExitedWithCode(128 + SIGTERM),
                "^Veldor: image saved as VELDOR-RECOVERED.GRO\n$");
    Image image;
    ImageFacts facts;
    ASSERT_EQ(read_image_file("VELDOR-RECOVERED.GRO", image, facts), 0);
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.height(), 120);
    int set = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) set += image.get(x, y);
    // Exactly one pixel: the file opened clear and was clicked once, so a shifted or repeated part
    // of the image would show in the count or in the place checked below.
    EXPECT_EQ(set, 1);
    EXPECT_TRUE(image.get(199, 119)) << "the bottom-right pixel, drawn with the view scrolled there";
}

TEST(LargeImage, AClickOnTheCanvasBeyondASmallImageFillsNothing) {
    fresh_canvas(2);
    Image small;
    ASSERT_TRUE(small.create(20, 10));
    // At zoom 2 this image covers only 40 x 20 screen pixels of the canvas. Replacing the document
    // does not go through the view here, so the view is painted again afterwards.
    current_page().document().replace(std::move(small));
    current_page().view().paint_all();
    script_start(Script{click(100, 10)});  // pixel 50, right of the image
    fill_tool(current_page());
    EXPECT_TRUE(current_page().document().image().is_clear());
    // Pixel (5, 5), inside the image: the second fill shows that the first was stopped by its
    // place and not by the small image.
    script_start(Script{click(10, 10)});
    fill_tool(current_page());
    EXPECT_TRUE(current_page().document().image() == [] {
        Image full;
        full.create(20, 10);
        full.fill(full.bounds(), true);
        return full;
    }());
}

TEST(LargeImage, AnArrowPastTheLastWholeCellScrollsAtEveryZoom) {
    for (int z : ZOOM_LEVELS) {
        fresh_canvas(static_cast<int16_t>(z));
        Image big;
        // Larger than the canvas even at zoom 1, so there are rows left to scroll to at each
        // level.
        ASSERT_TRUE(big.create(2048, 2048));
        current_page().document().replace(std::move(big));
        the_mouse.set_y_range(0, 185);
        // Not always the end of the pointer's range: at zoom 4 the 186 screen rows hold 46 whole
        // cells, so this is 45 * 4 = 180. One more step, to 184, would still be within the range
        // of 185 but on a partly shown cell; the view must scroll instead.
        const int last_y = (current_page().view().cells_high() - 1) * z;  // the last whole row of cells
        script_start(Script{{at(100, last_y)}});
        // The first poll takes the pointer's place from the script before the step starts from it;
        // the later ones pick up where the step left it.
        the_mouse.poll();
        step_pointer(current_page().view(), StepDirection::Down);
        the_mouse.poll();
        EXPECT_EQ(the_mouse.y(), last_y) << "zoom " << z;
        EXPECT_EQ(current_page().view().origin_y(), 1) << "zoom " << z;
        step_pointer(current_page().view(), StepDirection::Up);
        the_mouse.poll();
        // Going back up, there is a cell above within the view, so the pointer moves by one cell
        // of z screen pixels and the view stays scrolled.
        EXPECT_EQ(the_mouse.y(), last_y - z) << "zoom " << z;
        EXPECT_EQ(current_page().view().origin_y(), 1) << "zoom " << z;
    }
}

TEST(Print, TheLargestFactorKeepsARowOfTheJobA16BitCount) {
    // The width times the factor must stay within 32,767, and the factor stops at 99. 330 * 99 =
    // 32,670 fits, but 331 * 99 = 32,769 does not, hence 98; 2048 * 16 and 4096 * 8 are both
    // 32,768, one too many. Width 0 has no product to limit it and gets 99.
    const std::pair<int, int> cases[] = {{159, 99}, {330, 99}, {331, 98}, {2048, 15}, {4096, 7}, {0, 99}};
    for (auto [width, factor] : cases) EXPECT_EQ(largest_print_factor(static_cast<int16_t>(width)), factor) << width;
}
