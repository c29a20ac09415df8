// The import screen: a picture opened by F3, the command line or a drop shows its one-bit
// result; the defaults are the converter's own result bit for bit, each key changes the
// title and the result, Enter takes it and Esc leaves the image as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "cli/convert_command.h"
#include "formats/image_reader.h"
#include "grobfile/image_files.h"
#include "services/clipboard.h"
#include "host/script_clipboard.h"
#include "host/script_host.h"
#include "tests/picture_fixtures.h"
#include "tests/test_support.h"

namespace {

// Plays scripted sessions on picture files made for each test, then inspects what the session left
// behind: the current page, the recorded window titles, the clipboard, the saved files and the
// framebuffer. The expected pixels mostly come from running the converter on the same file with
// matching options, so the screen and the command line are held to one result. A test makes its
// scratch directory and pictures first, then calls fresh_machine, runs the program and reads the
// page before the next session replaces it. Several tests play more than one session in this way.
const ScriptKey F3 = extended_key(0x3D);
const ScriptKey LEFT = extended_key(0x4B), RIGHT = extended_key(0x4D), UP = extended_key(0x48), DOWN = extended_key(0x50);

// A 400 x 300 photo-like picture: smooth shading everywhere, so that every choice shows.
void make_photo(const char* name) { ASSERT_TRUE(run_convert(std::string("-seed 11 -size 400x300 plasma: -alpha off ") + name)); }

// What the converter makes of a file with the given options, as rows of '#' and '.'.
std::vector<std::string> converted(const char* name, std::vector<std::string> options) {
    std::vector<std::string> args = {"veldor", "--convert", name, "CONVERTED.GRO"};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers lead into the strings of args, so args must be complete before they are taken
    // and must outlive the call.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(convert_main(static_cast<int>(argv.size()), argv.data()), 0);
    Image image;
    ImageFacts facts;
    EXPECT_EQ(read_image_file("CONVERTED.GRO", image, facts), 0);
    return picture_of(image);
}

// Reads at the page's own size, so a result of the wrong size fails the comparison as well as one
// with wrong pixels.
std::vector<std::string> whole_document() {
    return document_picture(0, 0, current_page().document().width(), current_page().document().height());
}

// A session that opens the file with F3 and presses the keys on the import screen.
Script f3_import(const char* name, std::vector<ScriptKey> screen_keys) {
    // Each key gets a step of its own after F3, which lets the title be recorded between one key
    // and the next. The file name goes to the session separately, as the answer to the prompt.
    std::vector<ScriptStep> steps = {keys({F3}, 2)};
    for (ScriptKey k : screen_keys) steps.push_back(keys({k}, 2));
    return session(steps, {name});
}

const ScriptKey ENTER = plain_key('\r'), ESC = plain_key(27);

}  // namespace

TEST(ImportScreen, ItsDefaultsMakeTheConvertersImageBitForBit) {
    ScratchDir dir;
    make_photo("PHOTO.PNG");
    ASSERT_TRUE(run_convert("PHOTO.PNG -quality 90 PHOTO.JPG"));
    for (const char* name : {"PHOTO.PNG", "PHOTO.JPG"}) {
        fresh_machine();
        ASSERT_EQ(run_program(f3_import(name, {ENTER})), 0) << name;
        // The height is the tighter limit: 400 x 64 / 300 = 85.3, so the width becomes 85 and the
        // height 64.
        EXPECT_EQ(current_page().document().width(), 85) << name;
        EXPECT_EQ(current_page().document().height(), 64) << name;
        EXPECT_EQ(whole_document(), converted(name, {"--fit", "131x64", "--dither"})) << name;
    }
    // Named on the command line, the same.
    fresh_machine();
    // The import screen is already up when the session starts, so there is no F3, no name to
    // answer, and Enter is the first key.
    ASSERT_EQ(run_program(session({keys({ENTER}, 2)}, {}), {"PHOTO.JPG"}), 0);
    EXPECT_EQ(whole_document(), converted("PHOTO.JPG", {"--fit", "131x64", "--dither"}));
}

TEST(ImportScreen, EachKeyChangesTheTitleAndTheResult) {
    ScratchDir dir;
    make_photo("PHOTO.PNG");
    fresh_machine();
    // Seventeen keys come before Enter. Together with the title shown on opening they must give
    // the 18 titles expected below.
    ASSERT_EQ(run_program(f3_import("PHOTO.PNG", {plain_key('s'), plain_key('S'), plain_key('s'), plain_key('s'),
                                                  plain_key('f'), plain_key('m'), plain_key('m'), plain_key('m'),
                                                  plain_key('m'), LEFT, LEFT, plain_key('m'), RIGHT, UP, DOWN, DOWN,
                                                  plain_key('i'), ENTER})),
              0);
    std::vector<std::string> seen;
    // Cuts the 8 characters of "import: " from the front and the 9 of the program's name from the
    // end. Other titles are passed over.
    for (const std::string& t : script_window_titles())
        if (t.rfind("import: ", 0) == 0) seen.push_back(t.substr(8, t.size() - 8 - 9));  // without " - Veldor"
    // Fitted sizes round to the nearest pixel: 400 x 80 / 300 = 106.7 gives 107. Left and Right
    // move by 5 %, Up and Down by 10 %. The threshold is kept apart from the brightness, which is
    // why the brightness is 50 % again after the threshold went down to 40 %.
    const std::vector<std::string> expected = {
        "Floyd-Steinberg, 85 x 64 (fit 131 x 64), brightness 50 %, contrast 100 %",
        "Floyd-Steinberg, 107 x 80 (fit 131 x 80), brightness 50 %, contrast 100 %",   // S: the HP 49/50
        "Floyd-Steinberg, 124 x 93 (fit 159 x 93), brightness 50 %, contrast 100 %",   // the page's size
        "Floyd-Steinberg, 400 x 300 (fit 400 x 300), brightness 50 %, contrast 100 %",  // its own size
        "Floyd-Steinberg, 85 x 64 (fit 131 x 64), brightness 50 %, contrast 100 %",     // round again
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 50 %, contrast 100 %",   // F
        "Atkinson, 131 x 64 (fill 131 x 64), brightness 50 %, contrast 100 %",
        "ordered 4 x 4, 131 x 64 (fill 131 x 64), brightness 50 %, contrast 100 %",
        "ordered 8 x 8, 131 x 64 (fill 131 x 64), brightness 50 %, contrast 100 %",
        "threshold, 131 x 64 (fill 131 x 64), threshold 50 %, contrast 100 %",
        "threshold, 131 x 64 (fill 131 x 64), threshold 45 %, contrast 100 %",  // Left: the threshold
        "threshold, 131 x 64 (fill 131 x 64), threshold 40 %, contrast 100 %",
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 50 %, contrast 100 %",
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 55 %, contrast 100 %",  // Right: the brightness
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 55 %, contrast 110 %",  // Up
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 55 %, contrast 100 %",
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 55 %, contrast 90 %",
        "Floyd-Steinberg, 131 x 64 (fill 131 x 64), brightness 55 %, contrast 90 %, inverted",
    };
    // Comparing the whole list checks order and number too, so a title that was skipped or
    // recorded twice fails.
    EXPECT_EQ(seen, expected);
    // What Enter took is what the converter makes with the same choices.
    EXPECT_EQ(whole_document(), converted("PHOTO.PNG", {"--fill", "131x64", "--dither", "--brightness", "55",
                                                        "--contrast", "90", "--invert"}));
    EXPECT_EQ(script_window_title().find("import"), std::string::npos) << script_window_title();
}

TEST(ImportScreen, EscLeavesTheImageAsItWasAndEnterMakesANewImageOfNoFile) {
    ScratchDir dir;
    make_photo("PHOTO.WEBP");
    write_file_bytes("FROG.GRO", std::string(HEADER) + "8 2 FF00");
    // Both rounds play the same session but for one key, so any difference in the outcome comes
    // from Esc or Enter.
    for (bool take : {false, true}) {
        fresh_machine();
        std::vector<ScriptStep> steps = {keys({F3}, 2), keys({plain_key('m')}, 2), keys({take ? ENTER : ESC}, 2),
                                         keys({plain_key(0x13)}, 3)};  // Ctrl+S: saves FROG, or asks a name
        // The names are used up in order: FROG for the first F3, PHOTO.WEBP for the second, and
        // NEW only if Ctrl+S asks for one. After Esc it stays unused.
        Script script = session(steps, {"FROG", "PHOTO.WEBP", "NEW"});
        script.steps.insert(script.steps.begin(), {keys({F3}, 2)});  // FROG.GRO first
        ASSERT_EQ(run_program(script), 0);
        if (take) {
            EXPECT_EQ(current_page().document().width(), 85);
            // An empty string stands for a file that was not written, both here and in the Esc
            // branch.
            EXPECT_NE(read_file_bytes("NEW.GRO"), "") << "an imported picture has no file: Ctrl+S asks a name";
            EXPECT_EQ(read_file_bytes("FROG.GRO"), std::string(HEADER) + "8 2 FF00") << "FROG untouched";
        } else {
            EXPECT_EQ(current_page().document().width(), 8) << "FROG's page as it was, at its own size";
            // Each row of 8 pixels is two hex digits: FF is the full first row and 00 the clear
            // second one.
            EXPECT_EQ(document_picture(0, 0, 8, 2), (std::vector<std::string>{"########", "........"}));
            EXPECT_EQ(read_file_bytes("NEW.GRO"), "") << "FROG's file stays the document's";
            EXPECT_NE(script_window_title().find("FROG.GRO"), std::string::npos) << script_window_title();
        }
    }
}

TEST(ImportScreen, APictureOfBlackAndWhiteOnlyOpensAsADrawingAndOthersWhenDropped) {
    ScratchDir dir;
    ASSERT_TRUE(run_convert("-size 200x100 xc:white -fill black -draw 'rectangle 0,0 9,9' -type Bilevel DRAWING.PNG"));
    make_photo("PHOTO.GIF");
    fresh_machine();
    // No screen keys are given, not even Enter, because the drawing is expected to open without
    // the import screen.
    ASSERT_EQ(run_program(f3_import("DRAWING.PNG", {})), 0);
    EXPECT_EQ(current_page().document().width(), 200) << "opened whole, as ever";
    // Goes through every title recorded, so an import screen that appeared only for a moment would
    // fail too.
    for (const std::string& t : script_window_titles()) EXPECT_EQ(t.find("import"), std::string::npos) << t;
    fresh_machine();
    // The drop is carried by an ordinary pointer step with no button held. It gives the file by
    // its path, so no name prompt has to be answered.
    ScriptStep drop = at(300, 100, 0, 2);
    drop.drop = {dir.file("PHOTO.GIF")};
    ASSERT_EQ(run_program(session({drop, keys({plain_key('s')}, 2), keys({ENTER}, 2)}, {})), 0);
    // One S moves the fit from 131 x 64 to 131 x 80, where the height limits the width to 107.
    EXPECT_EQ(current_page().document().width(), 107) << "the HP 49/50's screen, fitted";
    EXPECT_EQ(current_page().document().height(), 80);
}

TEST(ImportScreen, APictureOnTheClipboardFloatsAsABlockAndAnythingElseIsNamed) {
    ScratchDir dir;
    make_photo("PHOTO.PNG");
    const std::string png = read_file_bytes("PHOTO.PNG");
    fresh_machine();
    script_set_clipboard("");
    script_add_clipboard_type("TARGETS", "");
    script_add_clipboard_type("image/png", png);
    const ScriptKey CTRL_V = plain_key(0x16);
    // Enter only turns the picture into a floating block; the click at (0, 0) sets it down at the
    // page's top left corner. The vector type is written out because a bare braced list cannot be
    // an operand of +.
    ASSERT_EQ(run_program(session(std::vector<ScriptStep>{keys({CTRL_V}, 2), keys({ENTER}, 2)} + click(0, 0), {})), 0);
    EXPECT_EQ(current_page().document().width(), 159) << "the page keeps its size";
    EXPECT_EQ(document_picture(0, 0, 85, 64), converted("PHOTO.PNG", {"--fit", "131x64", "--dither"}));
    // The block is 85 wide on a page of 159, so the 74 columns to its right must still be clear
    // over all 93 rows.
    EXPECT_EQ(document_picture(85, 0, 74, 93), std::vector<std::string>(93, std::string(74, '.')));
    // Text of no GROB, beside a type no reader takes: the refusal names what it held.
    fresh_machine();
    script_set_clipboard("<b>hello</b>");
    script_add_clipboard_type("TARGETS", "");
    script_add_clipboard_type("text/html", "<b>hello</b>");
    ASSERT_EQ(run_program(session({keys({CTRL_V}, 2), keys({plain_key('k')}, 2)}, {})), 0);
    // UTF8_STRING is listed for the plain text set above, although no type of that name was added.
    // TARGETS was added but is not listed.
    EXPECT_TRUE(screen_showed("The clipboard holds no GROB. It holds: text/html, UTF8_STRING."));
    script_set_clipboard("");
}

TEST(TraceCommand, CtrlRShowsAPictureFaintlyUnderTheCellsAndAgainTakesItAway) {
    ScratchDir dir;
    // A picture whose left half is dark, fitted to the page's 159 x 93.
    ASSERT_TRUE(run_convert("-size 318x186 xc:white -fill black -draw 'rectangle 0,0 158,185' TRACE.PNG"));
    const ScriptKey CTRL_R = plain_key(0x12);
    // The framebuffer holds one byte per pixel in rows of 320.
    auto screen_at = [](const std::vector<uint8_t>& screen, int x, int y) { return screen[y * 320 + x]; };
    struct Case {
        const char* what;
        std::vector<ScriptStep> after;  // the steps after the trace is laid
        int zoom;
        bool traced;
    } cases[] = {
        {"laid", {}, 2, true},
        {"zoomed in", {keys({plain_key('+')}, 2)}, 3, true},
        {"taken away", {keys({CTRL_R}, 2)}, 2, false},
    };
    for (const Case& c : cases) {
        fresh_machine();
        // Only one file name is supplied, for the first Ctrl+R. The second one, which takes the
        // trace away, must not need another.
        ASSERT_EQ(run_program(session(std::vector<ScriptStep>{keys({CTRL_R}, 3)} + c.after, {"TRACE.PNG"})), 0) << c.what;
        std::vector<uint8_t> screen = framebuffer_copy();
        // Image pixel (10, 10) lies in the dark half, (100, 10) in the light one; a cell's
        // top-left pixel is the grid's dot, the one beside it the cell's own colour.
        int z = c.zoom;
        // At zoom 2, image pixel (10, 10) starts at screen (20, 20), so the colour is read at (21,
        // 21). Column 100 still lies on the screen at zoom 3, at 301 of 320.
        EXPECT_EQ(screen_at(screen, 10 * z + 1, 10 * z + 1), c.traced ? TRACE_COLOUR : BLANK_COLOUR) << c.what;
        EXPECT_EQ(screen_at(screen, 10 * z, 10 * z), GRID_COLOUR) << c.what;
        EXPECT_EQ(screen_at(screen, 100 * z + 1, 10 * z + 1), BLANK_COLOUR) << c.what;
        EXPECT_EQ(document_picture(0, 0, 159, 93), std::vector<std::string>(93, std::string(159, '.')))
            << c.what << ": the trace is never ink";
        // An asterisk at the front of the title marks a changed document, and laying or removing a
        // trace must not count as a change.
        EXPECT_FALSE(script_window_title().find('*') == 0) << "nothing changed: " << script_window_title();
    }
}

TEST(ImportScreen, CtrlCOffersTheRegionAsAPngBesideItsGrobText) {
    ScratchDir dir;
    // In each hex digit the lowest bit is the leftmost pixel. F1 therefore reads "#####..." and 0F
    // reads "....####", as the PNG must show below.
    write_file_bytes("FROG.GRO", std::string(HEADER) + "8 2 F10F");
    fresh_machine();
    script_set_clipboard("");
    const ScriptKey CTRL_C = plain_key(0x03), CTRL_A = plain_key(0x01);
    ASSERT_EQ(run_program(session({keys({F3}, 2), keys({CTRL_C}, 2), keys({CTRL_A}, 3)}, {"FROG"})), 0);
    // The clipboard's plain text stays the GROB, the same as the file byte for byte; the PNG is a
    // second type beside it.
    EXPECT_EQ(script_clipboard(), std::string(HEADER) + "8 2 F10F");
    std::string png;
    ASSERT_EQ(clipboard_read_type("image/png", png, 1 << 20), ClipboardRead::Text);
    Image image;
    ImageFacts facts;
    ASSERT_EQ(read_image_bytes(png.data(), png.size(), image, facts), 0);
    EXPECT_EQ(facts.kind, ImageKind::Png);
    EXPECT_EQ(picture_of(image), (std::vector<std::string>{"#####...", "....####"}));
    script_set_clipboard("");
}

TEST(ImportScreen, AnAnimatedGifsFramesBecomeThePagesFramesMadeAlike) {
    ScratchDir dir;
    // Dark grey rather than black: a picture of only black and white would open directly, without
    // the import screen this test presses keys on.
    ASSERT_TRUE(run_convert("-size 40x20 xc:white -fill '#303030' -draw 'rectangle 0,0 19,19' BASE.PNG"));
    ASSERT_TRUE(run_convert("-size 10x10 xc:'#202020' SQUARE.PNG"));
    // The two squares are placed at (30, 0) and (30, 10) of the 40 x 20 picture. With "-dispose
    // none" each frame stays in place under the next, so the third one shows both.
    ASSERT_TRUE(run_convert("-delay 10 -dispose none BASE.PNG -page 40x20+30+0 SQUARE.PNG -page 40x20+30+10 SQUARE.PNG "
                            "ANIMATED.GIF"));
    fresh_machine();
    // Three presses of S reach the picture's own size. Nothing is scaled, so the coordinates used
    // in drawing it hold for the checks below.
    ASSERT_EQ(run_program(f3_import("ANIMATED.GIF", {plain_key('s'), plain_key('s'), plain_key('s'), ENTER})), 0);
    const Document& document = current_page().document();
    ASSERT_EQ(document.frame_count(), 3);
    // Its own size, Floyd-Steinberg: the dark squares shaded where each frame has them.
    auto share = [&](int frame, int x0, int y0) {
        // Counts the set pixels in a 10 x 10 square, at most 100. Dithered dark grey is not solid,
        // so the checks ask for more than 60, while white must give exactly 0.
        int set = 0;
        for (int y = y0; y < y0 + 10; ++y)
            for (int x = x0; x < x0 + 10; ++x) set += document.frame(frame).get(x, y);
        return set;
    };
    EXPECT_EQ(document.frame(0).width(), 40);
    EXPECT_GT(share(0, 0, 0), 60);
    EXPECT_EQ(share(0, 30, 0), 0);
    EXPECT_GT(share(1, 30, 0), 60);
    // The second square belongs to the third frame, so its place must still be white in this one.
    EXPECT_EQ(share(1, 30, 10), 0);
    EXPECT_GT(share(2, 30, 10), 60) << "the frames are drawn one over another";
    EXPECT_GT(share(2, 30, 0), 60);
}
