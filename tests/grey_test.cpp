// Grey pages: Alt+G both ways, the pen's level chosen by the digits, the levels' shades on
// the canvas, saves of the planes stacked, undo of a level and the journal of a grey page.
#include <gtest/gtest.h>

#include <png.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/look.h"
#include "canvas/page.h"
#include "formats/grob_format.h"
#include "host/script_host.h"
#include "services/journal.h"
#include "services/process.h"
#include "shell/undo.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {
const ScriptKey ALT_G = extended_key(0x22), CTRL_S = plain_key(0x13), CTRL_Z = plain_key(0x1A),
                CTRL_Y = plain_key(0x19), F2 = extended_key(0x3C);

std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, 3)}; }
// The pointer arrives with no button down, then presses and lets go at the same point, each as a
// step of its own.
std::vector<ScriptStep> right_click(int x, int y) { return {at(x, y, 0, HELD), at(x, y, 2, HELD), at(x, y, 0, HELD)}; }

// The pixels of a GROB's text, read from the calculator's own rule: "GROB W H DIGITS", each
// row whole bytes of two hex digits, each digit four pixels with its lowest bit the leftmost.
struct GrobPixels {
    int width = 0, height = 0;
    std::string digits;
    bool get(int x, int y) const {
        // A page 159 wide takes 166 / 8 = 20 bytes, 40 digits, a row.
        const int row_digits = 2 * ((width + 7) / 8);
        // at throws when the pixel lies past the digits, so a short GROB fails the test instead of
        // reading stray memory.
        const char c = digits.at(static_cast<size_t>(y * row_digits + x / 4));
        const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        return (value >> (x % 4)) & 1;
    }
};

GrobPixels read_grob_pixels(const std::string& text) {
    GrobPixels grob;
    std::istringstream in(text.substr(text.find("GROB")));
    std::string word;
    in >> word >> grob.width >> grob.height >> grob.digits;
    // The length is checked once here, because get works out its offsets from the header's width;
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(grob.digits.size(), static_cast<size_t>(2 * ((grob.width + 7) / 8) * grob.height)) << text;
    return grob;
}

// A grey GROB's level at (x, y): the planes lie top to bottom, the most significant first, and
// a pixel's level is its bits read down the planes.
int level_in(const GrobPixels& grob, int planes, int x, int y) {
    // A height that is no multiple of the planes would be rounded down here, so the callers check
    // the GROB's height first.
    const int height = grob.height / planes;
    int level = 0;
    // Doubling moves the earlier planes' bits up: set above and clear below gives 2 * 1 + 0 = 2.
    for (int plane = 0; plane < planes; ++plane) level = 2 * level + grob.get(x, y + plane * height);
    return level;
}

// The document's levels as rows of digits.
std::vector<std::string> levels_of(const Document& document) {
    std::vector<std::string> rows;
    for (int y = 0; y < document.height(); ++y) {
        std::string row;
        for (int x = 0; x < document.width(); ++x) row += static_cast<char>('0' + document.level(x, y));
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

TEST(Grey, AltGTurnsOneBitIntoGreyAndBackWithOrWithoutThePlanesStacked) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // the levels typed
        std::vector<ScriptStep> steps;   // after the first Alt+G
        bool asked;                      // the question of stacked planes came
        int levels;
        std::vector<std::string> result;
    };
    // Read as two planes stacked: rows 0 and 1 the top plane, rows 2 and 3 the one below.
    const std::vector<std::string> picture = {"#..#", ".##.", "#.#.", "..##"};
    const std::vector<ScriptStep> yes = press(plain_key('y')), no = press(plain_key('n'));
    // Stacked, a level is 2 * top + below: #..# over #.#. gives 3 0 1 2, and .##. over ..## gives
    // 0 2 3 1. Going back to one bit sets levels 2 and 3 and keeps the 2 rows; undo brings the 4
    // rows back. Four rows do not divide by 3 planes, so that case expects no question and sends
    // no answer.
    const std::vector<Case> cases = {
        {"4 levels, not stacked: set is the darkest", {"4"}, no, true, 4, {"3003", "0330", "3030", "0033"}},
        {"4 levels, stacked: half the height", {"4"}, yes, true, 4, {"3012", "0231"}},
        {"8 levels: 4 rows are no 3 planes, no question", {"8"}, {}, false, 8, {"7007", "0770", "7070", "0077"}},
        {"stacked, then back to one bit: set from half the darkest", {"4", "2"}, yes + press(ALT_G), true, 2,
         {"1001", "0110"}},
        {"stacked, then undone", {"4"}, yes + press(CTRL_Z), true, 2, {"1001", "0110", "1010", "0011"}},
        {"undone and redone", {"4"}, yes + press(CTRL_Z) + press(CTRL_Y), true, 4, {"3012", "0231"}},
    };
    for (const Case& c : cases) {
        // Each case starts afresh, as the page, its undo steps and the screen text read below
        // could otherwise carry over.
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("PIC.GRO", grob_bytes(image_of_picture(picture)));
        // The keys after Alt+G answer the question, while the lines hold what is typed at the
        // prompts, in order: a second Alt+G takes the second line.
        ASSERT_EQ(run_program(session(press(ALT_G) + c.steps, {c.lines.begin(), c.lines.end()}), {"PIC.GRO"}), 0);
        const Document& document = current_page().document();
        EXPECT_EQ(screen_showed("Are the planes stacked in the image (Y/N)? "), c.asked) << c.what;
        EXPECT_EQ(document.levels(), c.levels) << c.what;
        EXPECT_EQ(levels_of(document), c.result) << c.what;
    }
}

TEST(Grey, DigitsChooseTheLevelPaintedAndTheGrobHoldsThePlanesStackedMostSignificantFirst) {
    fresh_machine();
    ScratchDir dir;
    // Level 1 at (10,10), 2 at (12,10), 3 at (14,10); a level 2 at (16,10) cleared by the right button.
    const std::vector<ScriptStep> painted = press(ALT_G) + press(plain_key('1')) + click(20, 20) +
                                            press(plain_key('2')) + click(24, 20) + click(32, 20) +
                                            right_click(32, 20) + press(plain_key('3')) + click(28, 20);
    // The whole page by Ctrl+S, and a region of 4 x 2 from (10,10) by F2.
    ASSERT_EQ(run_program(session(painted + press(CTRL_S) + press(F2) + drag(20, 20, 28, 24), {"4", "WHOLE", "PART"})),
              0);
    const std::vector<std::string>& titles = script_window_titles();
    // Level 2 is chosen only in the middle of the script, so the whole list of titles is searched
    // and not just the last.
    EXPECT_NE(std::find(titles.begin(), titles.end(), "*159 x 93 - zoom 2 - grey 4, level 2 - Veldor"), titles.end());

    const GrobPixels whole = read_grob_pixels(read_file_bytes("WHOLE.GRO"));
    ASSERT_EQ(whole.width, 159);
    ASSERT_EQ(whole.height, 2 * 93) << "two planes, one under the other";
    // Every pixel that is not 0 is listed, so stray paint fails too, and (16,10) must be missing
    // after the right click. The scan goes row by row, which fixes the order of the list.
    std::vector<std::string> found;
    for (int y = 0; y < 93; ++y)
        for (int x = 0; x < 159; ++x)
            if (level_in(whole, 2, x, y) != 0)
                found.push_back(std::to_string(x) + "," + std::to_string(y) + "=" +
                                std::to_string(level_in(whole, 2, x, y)));
    EXPECT_EQ(found, (std::vector<std::string>{"10,10=1", "12,10=2", "14,10=3"}));

    const GrobPixels part = read_grob_pixels(read_file_bytes("PART.GRO"));
    ASSERT_EQ(part.width, 4);
    ASSERT_EQ(part.height, 4) << "the region's 2 rows of each plane";
    // The region ends before its far corner: screen 20 to 28 at zoom 2 is columns 10 to 13, so the
    // level 3 at column 14 stays out and the row reads 1020.
    std::vector<std::string> rows(2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) rows[y] += static_cast<char>('0' + level_in(part, 2, x, y));
    EXPECT_EQ(rows, (std::vector<std::string>{"1020", "0000"}));
}

TEST(Grey, EachLevelShowsInAShadeOfItsOwnBetweenAClearCellAndInkInBothLooks) {
    for (const CanvasLook look : {CanvasLook::Editor, CanvasLook::Calculator}) {
        fresh_canvas(2);
        choose_canvas_look(look);
        load_look_palette();
        Document& document = current_page().document();
        ASSERT_TRUE(document.set_planes(3, false));
        // Every second cell of row 4 takes a level, n at column 2n, up to 7 at column 14, which
        // leaves clear cells between.
        for (int level = 0; level < 8; ++level) document.set_level(2 * level, 4, level);
        current_page().view().paint_all();
        // The inside of a cell at zoom 2: its bottom-right screen pixel.
        auto look_at = [](int x, int y) { return framebuffer[(2 * y + 1) * SCREEN_WIDTH + 2 * x + 1]; };
        PaletteTable palette;
        read_palette(&palette);
        auto brightness = [&](uint8_t entry) {
            return palette.rgb[3 * entry] + palette.rgb[3 * entry + 1] + palette.rgb[3 * entry + 2];
        };
        EXPECT_EQ(look_at(0, 4), look_at(30, 30)) << "level 0 is a clear cell";
        EXPECT_EQ(look_at(14, 4), look_colours().ink) << "the highest is ink";
        // From the clear cell's colour to ink, each level a step further.
        const int clear = brightness(look_at(0, 4)), ink = brightness(look_at(14, 4));
        // The direction comes from the two ends, so the check holds whether ink is lighter or
        // darker than a clear cell. The step must be strict, so no two neighbouring levels may
        // share a brightness.
        for (int level = 1; level < 8; ++level) {
            const int before = brightness(look_at(2 * (level - 1), 4)), here = brightness(look_at(2 * level, 4));
            EXPECT_TRUE(ink > clear ? here > before : here < before) << "level " << level;
        }
    }
    // Puts back the editor's look, which would otherwise stay chosen for later tests in the same
    // process.
    choose_canvas_look(CanvasLook::Editor);
}

TEST(Grey, AFloodFillInGreyFillsTheRegionOfTheStartLevelWithThePensLevel) {
    // Two planes stacked: a ring of level 1 round a level 2 pixel, level 0 in the last column.
    const std::vector<std::string> stacked = {"....", ".#..", "....", "###.", "#.#.", "###."};
    struct Case {
        const char* what;
        std::vector<ScriptStep> fills;
        std::vector<std::string> result;
    };
    // No digit is pressed here, so the pen paints at level 3, the darkest of 4. Screen (1,1) is
    // cell (0,0) at zoom 2, on the ring.
    const std::vector<ScriptStep> on_ring = press(plain_key('f')) + click(1, 1);
    // The stacked rows read as 1110, 1210, 1110. The second fill on the ring meets the pen's own
    // level and clears it to 0; a click at (3,3) hits the level 2 cell (1,1), and one at (7,1) the
    // last column.
    const std::vector<Case> cases = {
        {"the ring takes the pen's level, not the pixel inside", on_ring, {"3330", "3230", "3330"}},
        {"again: a region of the pen's level is cleared", on_ring + on_ring, {"0000", "0200", "0000"}},
        {"the pen's level 1 over the pixel inside", press(plain_key('1')) + press(plain_key('f')) + click(3, 3),
         {"1110", "1110", "1110"}},
        {"level 1 over the level 0 column", press(plain_key('1')) + press(plain_key('f')) + click(7, 1),
         {"1111", "1211", "1111"}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("RING.GRO", grob_bytes(image_of_picture(stacked)));
        ASSERT_EQ(run_program(session(press(ALT_G) + press(plain_key('y')) + c.fills, {"4"}), {"RING.GRO"}), 0);
        EXPECT_EQ(levels_of(current_page().document()), c.result) << c.what;
    }
}

TEST(Grey, UndoOfALevelPaintPutsTheLevelBackInEveryPlaneWithoutACopyOfThePage) {
    // The second point is the last pixel of a 159 x 93 page, at the very end of each plane.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {158, 92}}) {
        fresh_machine();
        ScratchDir dir;
        const int sx = 2 * x + 1, sy = 2 * y + 1;
        // The first click paints level 3 over 0, changing both planes; the second paints 1 over 3,
        // bits 01 over 11, and changes only the top plane.
        const std::vector<ScriptStep> two = press(ALT_G) + click(sx, sy) + press(plain_key('1')) + click(sx, sy);
        ASSERT_EQ(run_program(session(two, {"4"})), 0);
        // Read before fresh_machine, since the next runs replace this page.
        const size_t painted_bytes = undo_memory_bytes(current_page());
        EXPECT_EQ(current_page().document().level(x, y), 1);
        fresh_machine();
        ASSERT_EQ(run_program(session(two + press(CTRL_Z), {"4"})), 0);
        // One undo takes back only the second paint, two take back both, and the page stays in 4
        // levels, because turning grey is a step before them.
        EXPECT_EQ(current_page().document().level(x, y), 3) << x << "," << y;
        fresh_machine();
        ASSERT_EQ(run_program(session(two + press(CTRL_Z) + press(CTRL_Z), {"4"})), 0);
        EXPECT_EQ(current_page().document().level(x, y), 0) << x << "," << y;
        EXPECT_EQ(current_page().document().levels(), 4);
        // Alt+G keeps the page once (4 KB); each paint only its byte of each plane.
        fresh_machine();
        ASSERT_EQ(run_program(session(press(ALT_G), {"4"})), 0);
        // The run above holds only the Alt+G step, so the difference is what two paints cost. Were
        // it negative, the unsigned subtraction would wrap to a huge number and still fail.
        EXPECT_LT(painted_bytes - undo_memory_bytes(current_page()), 2 * 1024u);
    }
}

TEST(GreyDeathTest, AKilledEditorsJournalOfAGreyPageRestoresItGrey) {
    fresh_machine();
    ScratchDir dir;
    Script killed;
    ScriptStep kill;
    // SIGKILL cannot be caught, so the editor gets no chance to write anything on its way out: the
    // journal must already be there.
    kill.signal = SIGKILL;
    killed.steps = press(ALT_G) + press(plain_key('1')) + click(20, 20) +
                   std::vector<ScriptStep>{at(300, 170, 0, 400), kill};
    killed.lines = {"4"};
    // The script runs in a child process, so the kill ends that one and the test goes on, seeing
    // only what the child left outside its own memory.
    EXPECT_EXIT(
        {
            process_start();
            run_program(killed);
        },
        testing::KilledBySignal(SIGKILL), "");
    std::vector<JournalEntry> found = journal_find_abandoned();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].info.planes, 2);
    // The entries are given back before the editor below starts, as it has to find the same
    // journal itself.
    for (const JournalEntry& entry : found) journal_release(entry);

    fresh_machine();
    Script restore;
    restore.steps = {keys({plain_key('y')}, 3), at(300, 170, 0, 3), keys({extended_key(0x2D)}, 3),
                     keys({plain_key('y')}, 3)};
    ASSERT_EQ(run_program(restore), 0);
    EXPECT_TRUE(screen_showed("159 x 93 in 4 levels"));
    const Document& document = current_page().document();
    EXPECT_EQ(document.levels(), 4);
    EXPECT_EQ(document.height(), 93);
    EXPECT_EQ(document.level(10, 10), 1);
    // Looks from column 11 on; column 10 holds the painted level checked above.
    EXPECT_EQ(levels_of(document)[10].find_first_not_of('0', 11), std::string::npos);
}

TEST(Grey, AGreyPageSavesAsAnEightBitGreyPngOfEvenlySpacedShades) {
    fresh_machine();
    ScratchDir dir;
    const std::vector<ScriptStep> painted = press(ALT_G) + press(plain_key('1')) + click(20, 20) +
                                            press(plain_key('2')) + click(24, 20) + press(plain_key('3')) +
                                            click(28, 20);
    ASSERT_EQ(run_program(session(painted + press(CTRL_S), {"4", "GREY.PNG"})), 0);
    PngFacts png;
    ASSERT_TRUE(read_png_facts("GREY.PNG", png));
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_GRAY);
    ASSERT_EQ(png.width, 159);
    ASSERT_EQ(png.height, 93) << "the grey image's own height";
    EXPECT_EQ((std::vector<int>{png.rows[10][10], png.rows[10][12], png.rows[10][14], png.rows[10][16]}),
              (std::vector<int>{170, 85, 0, 255}));
    EXPECT_EQ(std::count(png.rows[0].begin(), png.rows[0].end(), 255), 159);
}

TEST(Grey, TheGreyOptionOpensAGrobAsItsPlanesStackedAndAPictureQuantised) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        int levels;
        std::vector<std::string> result;
    };
    const std::vector<std::string> picture = {"#..#", ".##.", "#.#.", "..##"};
    const std::vector<Case> cases = {
        {"a GROB in 4 levels: two planes", {"--grey", "4", "PIC.GRO"}, 0, 4, {"3012", "0231"}},
        {"a GROB in 2 levels: as it is", {"--grey", "2", "PIC.GRO"}, 0, 2, {"1001", "0110", "1010", "0011"}},
        {"a GROB of 4 rows is no 3 planes", {"--grey", "8", "PIC.GRO"}, 1, 2, {}},
        {"a grey PNG quantised to 4 levels", {"--grey", "4", "SHADES.PNG"}, 0, 4, {"0123"}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("PIC.GRO", grob_bytes(image_of_picture(picture)));
        PngFixture shades;
        shades.width = 4;
        shades.height = 1;
        shades.colour_type = PNG_COLOR_TYPE_GRAY;
        shades.samples = {255, 170, 85, 0};
        ASSERT_TRUE(write_png_fixture("SHADES.PNG", shades));
        std::string output;
        ASSERT_EQ(run_program(session({}), c.args, &output), c.code) << c.what << ": " << output;
        // For a refused file only the message is checked; the levels and rows in its line of the
        // table go unused.
        if (c.code != 0) {
            EXPECT_NE(output.find("PIC.GRO"), std::string::npos) << c.what << ": " << output;
            continue;
        }
        EXPECT_EQ(current_page().document().levels(), c.levels) << c.what;
        EXPECT_EQ(levels_of(current_page().document()), c.result) << c.what;
    }
    // Saved again as it was opened: the same planes, the same file.
    fresh_machine();
    ScratchDir dir;
    const std::string stacked = grob_bytes(image_of_picture(picture));
    write_file_bytes("PIC.GRO", stacked);
    // No name is given in the script, so Ctrl+S has to write to the file that was opened.
    ASSERT_EQ(run_program(session(press(CTRL_S)), {"--grey", "4", "PIC.GRO"}), 0);
    EXPECT_EQ(read_file_bytes("PIC.GRO"), stacked);
    EXPECT_NE(script_window_title().find("2 - grey 4, level 3 - Veldor"), std::string::npos) << script_window_title();
}

TEST(Grey, BlocksOfAGreyPageCarryTheirLevels) {
    // Two planes stacked, 8 x 2: levels 1 2 3 at the top-left, the rest 0.
    const std::vector<std::string> stacked = {".##.....", "........", "#.#.....", "........"};
    struct Case {
        const char* what;
        std::vector<ScriptStep> steps;
        std::vector<std::string> result;
    };
    // The first three cells of the top row picked; the block dropped with its top-left at (4,0).
    auto picked = [](char tool) { return press(plain_key(tool)) + drag(1, 1, 7, 3); };
    // The pointer moves to the place before the click; (9,1) is cell (4,0) at zoom 2.
    const std::vector<ScriptStep> drop = std::vector<ScriptStep>{at(9, 1, 0, HELD)} + click(9, 1);
    // Mirrored, 1 2 3 lands as 3 2 1. Inverting treats a block as one bit: cells 1 2 3 0 turn to 0
    // 0 0 and the pen's level 3, so the lighter levels are not kept. W lifts the touching ink
    // whatever its levels, and Esc puts it back with them.
    const std::vector<Case> cases = {
        {"a copy", picked('c') + drop, {"12301230", "00000000"}},
        {"a move", picked('m') + drop, {"00001230", "00000000"}},
        {"a copy mirrored", picked('c') + press(plain_key('x')) + drop, {"12303210", "00000000"}},
        {"four cells copied inverted: one bit in the pen's level",
         press(plain_key('c')) + drag(1, 1, 9, 3) + press(plain_key('i')) + drop, {"12300003", "00000000"}},
        {"the ink lifted by W", press(plain_key('w')) + click(3, 1) + drop, {"00001230", "00000000"}},
        {"the ink lifted, then Esc", press(plain_key('w')) + click(3, 1) + press(plain_key(27)), {"12300000", "00000000"}},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("ROW.GRO", grob_bytes(image_of_picture(stacked)));
        ASSERT_EQ(run_program(session(press(ALT_G) + press(plain_key('y')) + c.steps, {"4"}), {"ROW.GRO"}), 0);
        EXPECT_EQ(levels_of(current_page().document()), c.result) << c.what;
    }
}

TEST(Grey, AltGTurnsEveryFrameGreyAndAnImageSizeKeepsTheLevels) {
    fresh_machine();
    ScratchDir dir;
    // A dot on frame 1 at (10,10), one on frame 2 at (12,10); then grey, then 20 x 20.
    const std::vector<ScriptStep> steps =
        click(21, 21) + press(extended_key(0x52)) + click(25, 21) + press(ALT_G) + press(extended_key(0x17));
    ASSERT_EQ(run_program(session(steps, {"4", "20x20"})), 0);
    const Document& grey = current_page().document();
    ASSERT_EQ(grey.frame_count(), 2);
    EXPECT_EQ(grey.levels(), 4);
    EXPECT_EQ(grey.height(), 20);
    EXPECT_EQ(grey.image().height(), 40) << "two planes of 20 rows";
    // Frames count from 0. The dots, set in one bit, come out as 3, the darkest; the clear cell of
    // frame 0 stays 0.
    EXPECT_EQ((std::vector<int>{grey.frame_level(0, 10, 10), grey.frame_level(0, 12, 10), grey.frame_level(1, 12, 10)}),
              (std::vector<int>{3, 0, 3}));
    fresh_machine();
    // Two undos, first the size and then the grey, must bring back both frames; frame 1 is read to
    // show that the change was not undone in one frame alone.
    ASSERT_EQ(run_program(session(steps + press(CTRL_Z) + press(CTRL_Z), {"4", "20x20"})), 0);
    const Document& back = current_page().document();
    EXPECT_EQ(back.levels(), 2);
    EXPECT_EQ(back.height(), 93);
    EXPECT_EQ(back.frame_level(1, 12, 10), 1);

    // Planes taken as they lie change no bit, but the page is no longer what its file holds.
    fresh_machine();
    write_file_bytes("PIC.GRO", grob_bytes(image_of_picture({"#..#", ".##.", "#.#.", "..##"})));
    ASSERT_EQ(run_program(session(press(ALT_G) + press(plain_key('y')), {"4"}), {"PIC.GRO"}), 0);
    // rfind from position 0 can match only at the start, so this asks whether the title begins
    // with the star.
    EXPECT_EQ(script_window_title().rfind("*PIC.GRO", 0), 0u) << script_window_title();
}
