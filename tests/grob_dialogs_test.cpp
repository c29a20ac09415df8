// Save, load and the command-line open, run through the whole program.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/console.h"
#include "device/mouse.h"
#include "pc/vga.h"
#include "shell/grob_dialogs.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {
// Plays scripted mouse moves, keys and typed lines into the program, then checks what it left:
// files in a scratch directory, messages the screen showed, cells on the canvas, the exit code or
// the window title. The page and the screen outlive a run, so fresh_machine() comes before a run
// and again before another one in the same test. session() joins the painting, a command key and
// the steps that follow it, while its lines answer the prompts in turn. At zoom 2 a cell is two
// screen pixels wide, so a click at (20, 20) sets cell (10, 10).
const ScriptKey F2 = extended_key(0x3C), F3 = extended_key(0x3D);

// Paints the cells at the given screen pixels with the left button, one click each.
std::vector<ScriptStep> paint_at(const std::vector<std::pair<int, int>>& pixels) {
    std::vector<ScriptStep> steps;
    for (auto [x, y] : pixels) {
        // Press and release are separate steps at the same pixel, so the button is up before the
        // pointer goes to the next pixel and before a command key follows.
        steps.push_back(at(x, y, 1, 3));
        steps.push_back(at(x, y, 0, 3));
    }
    return steps;
}

// Drags out a rectangle: pointer to the first corner, press, move with the button held, release.
// At zoom 2 the size in cells is half the distance, so (20, 20) to (40, 24) picks 10 x 2 cells,
// and the same corner twice picks 0 x 0.
std::vector<ScriptStep> region(int x1, int y1, int x2, int y2) {
    return {at(x1, y1, 0, 4), at(x1, y1, 1, 4), at(x2, y2, 1, 4), at(x2, y2, 0, 4)};
}

// The steps before, the command's key, the steps during it, then the end of a session.
Script session(const std::vector<ScriptStep>& before, ScriptKey command, const std::vector<ScriptStep>& during,
               std::deque<std::string> lines) {
    // The two-argument session() appends the steps that end the run. Tests with an extra key
    // insert it at end() - 2, after the steps in during and ahead of that ending.
    return session(before + keys({command}, 2) + during, std::move(lines));
}

// Counts over the whole view of the page the run left behind, so a stray cell anywhere in it
// changes the number. cell_picture() then tells where the cells are.
int set_cells_on_canvas() {
    int n = 0;
    for (const std::string& row : cell_picture(0, 0, current_page().view().columns(), current_page().view().rows()))
        n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return n;
}

// Runs a test body as the unprivileged user nobody: root may write anywhere.
int as_nobody(const std::function<int()>& body) {
    // The child gets a copy of the machine, so its canvas and screen must be checked inside body.
    // Files are shared with the parent, which can check them afterwards.
    pid_t child = ::fork();
    if (child == 0) {
        // The group has to go first: once the user is no longer root, setgid() would be refused.
        // 99 tells a failed change of user from the body's own results.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only the low 8 bits of body's result come back, so it should return 0 to 255 and keep clear
    // of 98 and 99. 98 stands for a child that ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}
}  // namespace

TEST(SaveRegion, WritesTheDraggedRegionAndLeavesTheCanvasAsItWas) {
    fresh_machine();
    ScratchDir dir;
    Script script = session(paint_at({{20, 20}, {26, 22}}), F2, region(20, 20, 40, 24), {"frog"});
    EXPECT_EQ(run_program(script), 0);
    // Ten pixels take two bytes, four digits a row, and a digit's bit 0 is its leftmost pixel.
    // Cell (10, 10) is pixel 0 of the first row, giving 1000; cell (13, 11) is pixel 3 of the
    // second, bit 3, giving 8000.
    EXPECT_EQ(read_file_bytes("frog.GRO"), HEADER + "10 2 1000" "8000");
    EXPECT_EQ(set_cells_on_canvas(), 2);
    EXPECT_EQ(cell_picture(10, 10, 4, 2), (std::vector<std::string>{"#...", "...#"}));
}

TEST(SaveRegion, ASaveOverAnotherFileInAnyLetterCaseAsksFirstAndNOrEscGoBackToTheName) {
    struct Case {
        const char* what;
        ScriptKey answer;
        std::deque<std::string> lines;
        std::string old_after;
    };
    // After N or Esc the prompt comes back and takes the second line, so those cases need two
    // lines where Y needs one.
    const std::vector<Case> cases = {
        {"Y replaces it", plain_key('y'), {"old"}, HEADER + "0 0 "},
        {"N asks for the name again", plain_key('N'), {"old", ""}, "old contents"},
        {"Esc asks for the name again", plain_key(27), {"old", ""}, "old contents"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        write_file_bytes("OLD.GRO", "old contents");
        // The region has no size, so a replaced file is just the header and "0 0 ", easy to tell
        // from the old contents.
        Script script = session({}, F2, region(30, 30, 30, 30) + std::vector<ScriptStep>{keys({c.answer}, 2)}, c.lines);
        EXPECT_EQ(run_program(script), 0) << c.what;
        EXPECT_TRUE(screen_showed(" OLD.GRO exists. Replace it (Y/N)? ")) << c.what;
        EXPECT_EQ(read_file_bytes("OLD.GRO"), c.old_after) << c.what;
        // One entry means the save went into OLD.GRO under its existing spelling, with no old.GRO
        // beside it and no file from the second prompt.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << c.what;
    }
}

TEST(SaveRegion, TheFileTheImageCameFromOrWasSavedToIsSavedAgainWithoutAQuestion) {
    fresh_machine();
    ScratchDir dir;
    // A row of 40 pixels is 5 bytes or 10 digits, so 40 rows need 400 digits.
    write_file_bytes("FROG.GRO", HEADER + "40 40 " + std::string(400, '0'));
    // Saved once after the load, then again over the file just saved.
    Script script = session(std::vector<ScriptStep>{keys({F3}, 2)} + paint_at({{20, 20}}) +
                                std::vector<ScriptStep>{keys({F2}, 2)} + region(0, 0, 30, 30) +
                                std::vector<ScriptStep>{keys({F2}, 2)} + region(0, 0, 40, 40),
                            {"frog", "frog", "FROG.GRO"});
    EXPECT_EQ(run_program(script), 0);
    EXPECT_FALSE(screen_showed(" FROG.GRO exists. Replace it (Y/N)? "));
    std::string saved = read_file_bytes("FROG.GRO");
    // The two saves differ in size so that they can be told apart: the first region is 15 x 15
    // cells, the second 20 x 20. The 6 characters after the header are "20 20 ".
    EXPECT_EQ(saved.substr(0, HEADER.size() + 6), HEADER + "20 20 ") << "the second save is there";
}

TEST(SaveRegion, ASaveOverALinkReplacesTheFileItPointsTo) {
    fresh_machine();
    ScratchDir dir;
    ::mkdir("real", 0755);
    write_file_bytes("real/PIC.GRO", "old");
    ASSERT_EQ(::symlink("real/PIC.GRO", "LINK.GRO"), 0);
    EXPECT_EQ(run_program(session({}, F2, region(30, 30, 30, 30) + std::vector<ScriptStep>{keys({plain_key('y')}, 2)},
                                  {"LINK.GRO"})),
              0);
    EXPECT_EQ(read_file_bytes("real/PIC.GRO"), HEADER + "0 0 ");
    // Putting a new file in place under the typed name would leave a plain file here and the old
    // contents in real/PIC.GRO; the two checks together rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.GRO"));
}

TEST(SaveRegion, EscDuringThePickSavesNothing) {
    fresh_machine();
    ScratchDir dir;
    ScriptStep esc = at(40, 40, 0, 3);
    // Esc arrives in place of the drag, before a region exists. The script has no typed line, as
    // no name should be asked for.
    esc.keys = {plain_key(27)};
    Script script = session(paint_at({{10, 10}}), F2, {esc}, {});
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(std::filesystem::is_empty("."));
    EXPECT_EQ(set_cells_on_canvas(), 1);
}

TEST(SaveRegion, AFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    fresh_machine();
    ScratchDir dir;
    ::mkdir("locked", 0755);
    write_file_bytes("locked/KEEP.GRO", "keep me");
    ::chmod("locked", 0555);
    ::chmod(dir.path().c_str(), 0777);
    // Checks inside the child come back as numbers, a different one for each, because a failed
    // EXPECT there would not count in the parent's test. The scratch directory was opened to
    // everyone so that nobody can work in it; only locked refuses writes.
    int result = as_nobody([] {
        Script script = session(paint_at({{10, 10}}), F2, region(10, 10, 20, 20), {"locked/KEEP.GRO"});
        script.steps.insert(script.steps.end() - 2, keys({plain_key('x')}));
        if (run_program(script) != 0) return 1;
        if (!screen_showed(" ERROR - File NOT saved! ")) return 2;
        if (!screen_showed(" Permission denied ")) return 5;
        if (!screen_showed(" Press any key to return. ")) return 3;
        return set_cells_on_canvas() == 1 ? 0 : 4;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file_bytes("locked/KEEP.GRO"), "keep me");
}

TEST(SaveRegion, AFullDiskShowsTheErrorAndKeepsTheOldFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    fresh_machine();
    ScratchDir dir;
    ::mkdir("disk", 0755);
    if (::mount("tmpfs", "disk", "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    write_file_bytes("disk/KEEP.GRO", "keep me");
    FILE* filler = std::fopen("disk/filler", "wb");
    // Flushing after each byte makes a full disk show up here at once; otherwise the bytes would
    // wait in the stream's buffer and the loop would run on past the limit.
    while (std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    Script script = session({}, F2, region(0, 0, 319, 199), {"disk/KEEP.GRO"});
    // Both inserts aim at the place before the last two steps, so the second key lands behind the
    // first: y answers the question, then x closes the error screen.
    script.steps.insert(script.steps.end() - 2, keys({plain_key('y')}));  // replace it
    script.steps.insert(script.steps.end() - 2, keys({plain_key('x')}));
    // The checks from here on are EXPECTs, so a failing one still lets the test reach the unmount
    // at its end.
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed(" ERROR - File NOT saved! "));
    EXPECT_TRUE(screen_showed(" No space left on device "));
    EXPECT_EQ(read_file_bytes("disk/KEEP.GRO"), "keep me");
    // The two entries are KEEP.GRO and filler.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("disk"), {}), 2) << "no unfinished file is left";
    ::umount("disk");
}

TEST(LoadImage, AGoodFileReplacesTheCanvasAtTheTopLeftCutAtItsEdges) {
    fresh_machine();
    ScratchDir dir;
    // 200 x 100 pixels, the first and last pixel of each row set.
    std::string rows;
    // 200 pixels are 25 bytes, so a row is 50 digits: 1 + 47 + 2.
    for (int r = 0; r < 100; ++r) rows += "1" + std::string(47, '0') + "80";
    write_file_bytes("BIG.GRO", HEADER + "200 100 " + rows);
    Script script = session(paint_at({{300, 150}}), F3, {}, {"big"});
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(current_page().view().zoom(), 2);
    EXPECT_EQ(set_cells_on_canvas(), 93) << "column 0 of 93 rows; column 199 and the old cell are gone";
    // Row 92 is the last of the page's 93 rows, so the image reaches the bottom edge and its
    // remaining 7 rows are cut off.
    EXPECT_EQ(cell_picture(0, 92, 2, 1), (std::vector<std::string>{"#."}));
}

TEST(LoadImage, AMissingNameBringsBackThePreviousImageAtTheSameZoom) {
    fresh_machine();
    ScratchDir dir;
    std::vector<ScriptStep> before = {keys({plain_key('+')}, 2)};
    // The zoom key comes first, so these clicks are made at zoom 3: (30, 30) sets cell (10, 10)
    // and (60, 90) sets cell (20, 30).
    for (ScriptStep s : paint_at({{30, 30}, {60, 90}})) before.push_back(s);
    Script script = session(before, F3, {keys({plain_key('q')})}, {"nothing"});  // a key for the error
    EXPECT_EQ(run_program(script), 0);
    EXPECT_EQ(current_page().view().zoom(), 3);
    EXPECT_EQ(set_cells_on_canvas(), 2);
    EXPECT_EQ(cell_picture(10, 10, 1, 1)[0], "#");
    EXPECT_EQ(cell_picture(20, 30, 1, 1)[0], "#");
}

TEST(LoadImage, AFileThatIsNoGrobShowsTheErrorAndBringsBackThePreviousImage) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("BAD.GRO", "this is not a graphics object");
    Script script = session(paint_at({{30, 30}}), F3, {keys({plain_key('q')})}, {"bad"});
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed(" ERROR - File NOT loaded! "));
    EXPECT_EQ(set_cells_on_canvas(), 1);
}

TEST(SaveRegion, ANamePngWritesAOneBitPngThatLoadsBack) {
    fresh_machine();
    ScratchDir dir;
    Script script = session(paint_at({{20, 20}, {26, 22}}), F2, region(20, 20, 40, 24), {"frog.Png"});
    EXPECT_EQ(run_program(script), 0);
    PngFacts facts;
    ASSERT_TRUE(read_png_facts("frog.Png", facts));
    EXPECT_EQ(facts.width, 10);
    EXPECT_EQ(facts.height, 2);
    EXPECT_EQ(facts.bit_depth, 1);
    EXPECT_EQ(facts.colour_type, 0) << "grey";
    // In one-bit grey 0 is black, so the set cells are the zeros: pixel 0 here and pixel 3 in the
    // next row.
    EXPECT_EQ(facts.rows[0], (std::vector<uint8_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1})) << "a set pixel is black";
    EXPECT_EQ(facts.rows[1], (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1}));

    fresh_machine();
    // The name is typed in another letter case than the file on disk has. The image returns at the
    // canvas's corner, not at the place it was saved from: cells (10, 10) and (13, 11) are now (0,
    // 0) and (3, 1).
    EXPECT_EQ(run_program(session(paint_at({{300, 150}}), F3, {}, {"FROG.PNG"})), 0);
    EXPECT_EQ(set_cells_on_canvas(), 2);
    EXPECT_EQ(cell_picture(0, 0, 4, 2), (std::vector<std::string>{"#...", "...#"}));
}

// A GROB may be 0 x 0, but PNG does not allow a width or height of zero, so the same empty region
// that saves as a GROB ends here in the error screen.
TEST(SaveRegion, APngOfNoPixelsIsNotSavedAndTheOldFileStays) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("KEEP.PNG", "old");
    Script script = session({}, F2, region(30, 30, 30, 30), {"keep.png"});
    script.steps.insert(script.steps.end() - 2, keys({plain_key('y')}));  // replace it
    script.steps.insert(script.steps.end() - 2, keys({plain_key('x')}));
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed(" ERROR - File NOT saved! "));
    EXPECT_EQ(read_file_bytes("KEEP.PNG"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no unfinished file is left";
}

TEST(LoadImage, APngLargerThanTheCanvasShowsItsTopLeft) {
    fresh_machine();
    ScratchDir dir;
    // 300 x 200 RGB, white but for black pixels at (0, 0), (1, 1) and (299, 199).
    PngFixture png;
    png.width = 300;
    png.height = 200;
    png.colour_type = 2;
    png.samples.assign(300 * 200 * 3, 255);
    // Pixel numbers run along the rows: 301 is 1 * 300 + 1, so (1, 1), and 59,999 is (299, 199).
    // The last lies outside the page, which leaves two set cells.
    for (int i : {0, 301, 300 * 200 - 1})
        for (int c = 0; c < 3; ++c) png.samples[3 * i + c] = 0;
    ASSERT_TRUE(write_png_fixture("photo.png", png));
    EXPECT_EQ(run_program(session(paint_at({{300, 150}}), F3, {}, {"photo.png"})), 0);
    EXPECT_EQ(set_cells_on_canvas(), 2);
    EXPECT_EQ(cell_picture(0, 0, 3, 2), (std::vector<std::string>{"#..", ".#."}));

    fresh_machine();
    // The first 33 bytes of a PNG are its signature and header chunk, so 100 bytes still look like
    // a PNG and state a size; the failure comes later, in the image data.
    write_file_bytes("broken.png", read_file_bytes("photo.png").substr(0, 100));
    Script script = session(paint_at({{30, 30}}), F3, {keys({plain_key('q')})}, {"broken.png"});
    EXPECT_EQ(run_program(script), 0);
    EXPECT_TRUE(screen_showed(" ERROR - File NOT loaded! "));
    EXPECT_EQ(cell_picture(15, 15, 1, 1)[0], "#") << "the previous image is back";
}

TEST(LoadImage, EscDuringALongPngReadStopsItAndTheImageBeforeStays) {
    ScratchDir dir;
    // A tall PNG with its top-left pixel set: the read looks for Esc every few rows.
    PngFixture png;
    png.width = 8;
    png.height = 4000;
    png.colour_type = 0;
    png.bit_depth = 1;
    png.samples.assign(8 * 4000, 1);
    png.samples[0] = 0;
    ASSERT_TRUE(write_png_fixture("tall.png", png));
    // The run without Esc is the control: it shows that the file does load, so a clear top-left
    // cell in the second run can only come from the key.
    for (bool escape : {false, true}) {
        fresh_machine();
        std::vector<ScriptStep> before = paint_at({{10, 30}});
        Script script = session(before, F3, {}, {"tall.png"});
        // Index before.size() is the step that holds F3, as session() puts the painting first. Esc
        // therefore stands right behind F3 in the same step, ahead of anything the read does.
        if (escape) script.steps[before.size()].keys.push_back(plain_key(27));  // waits while the file is read
        EXPECT_EQ(run_program(script), 0);
        EXPECT_EQ(cell_picture(0, 0, 1, 1)[0], escape ? "." : "#") << (escape ? "stopped" : "loaded");
        EXPECT_EQ(cell_picture(5, 15, 1, 1)[0], escape ? "#" : ".");
        EXPECT_FALSE(screen_showed("ERROR")) << "no message";
    }
}

TEST(AskFileName, AddsGroOnlyWithoutADotAndRefusesNamesThatDoNotFit) {
    struct Case {
        std::string typed;
        bool fits;
        std::string name;
    };
    // A dot anywhere in the typed text counts, even one in a folder name, so ../up/frog gets no
    // extension. The longest result has 79 characters: 75 + 4 fits, 76 + 4 does not, and 78 plus a
    // dot fits as nothing is added.
    const std::vector<Case> cases = {
        {"frog", true, "frog.GRO"},
        {"../up/frog", true, "../up/frog"},
        {"frog.txt", true, "frog.txt"},
        {"", true, ".GRO"},
        {std::string(75, 'n'), true, std::string(75, 'n') + ".GRO"},
        {std::string(76, 'n'), false, ""},
        {std::string(78, 'n') + ".", true, std::string(78, 'n') + "."},
    };
    for (const Case& c : cases) {
        fresh_machine();
        // ask_file_name() is called directly here, so the test itself sets up text mode and starts
        // the script that run_program() otherwise takes.
        text_mode();
        Script script;
        script.lines = {c.typed};
        script_start(script);
        char name[FILE_NAME_SIZE];
        EXPECT_EQ(ask_file_name(name), c.fits) << c.typed;
        // On a refusal only the return value is checked; the contents of name are left open.
        if (c.fits) {
            EXPECT_EQ(std::string(name), c.name);
        }
    }
}

TEST(CommandLine, OpensTheNamedImageOrExplainsWhyNot) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("start.GRO", HEADER + "3 1 50");
    Script script;
    script.steps = {at(300, 170, 0, 3), keys({alt_x()})};
    EXPECT_EQ(run_program(script, {"start"}), 0);
    EXPECT_EQ(cell_picture(0, 0, 3, 1), (std::vector<std::string>{"#.#"}));
    EXPECT_EQ(current_page().document().width(), 3);
    EXPECT_EQ(current_page().document().height(), 1);
    fresh_machine();
    // The explicit length of 11 keeps the zero bytes, at which a plain literal would end.
    write_file_bytes("calc.gro", std::string("HPHP49-C") + std::string("\x1E\x2B\x10\x01\x00\x01\x00\x80\x00\x00\x03", 11));
    EXPECT_EQ(run_program(script, {"calc"}), 0);
    EXPECT_EQ(cell_picture(0, 0, 3, 1), (std::vector<std::string>{"##."})) << "a binary object";
    fresh_machine();
    write_file_bytes("grob.png", "GROB 3 1 30");
    EXPECT_EQ(run_program(script, {"grob.png"}), 0);
    EXPECT_EQ(cell_picture(0, 0, 3, 1), (std::vector<std::string>{"##."})) << "the kind is the bytes', not the name's";
    fresh_machine();
    // At 250 characters this is far beyond the 79 that ask_file_name() accepts, so the command
    // line must not pass names through that limit.
    const std::string long_name = std::string(246, 'L') + ".GRO";  // as long as --convert takes
    write_file_bytes(long_name, HEADER + "3 1 10");
    EXPECT_EQ(run_program(script, {long_name}), 0);
    EXPECT_EQ(cell_picture(0, 0, 3, 1), (std::vector<std::string>{"#.."})) << "a 250-character name";

    write_file_bytes("bad.gro", "GROB x");
    write_file_bytes("bad.png", "not a picture");
    write_file_bytes("junk.gro", HEADER + "8 1 Z!");
    PngFixture png;
    png.width = png.height = 64;
    png.colour_type = PNG_COLOR_TYPE_GRAY;
    png.samples.assign(64 * 64, 0);
    ASSERT_TRUE(write_png_fixture("whole.png", png));
    // The cut falls after the 33 bytes of signature and header, and the .img name says nothing
    // about the kind, so the message has to follow from the bytes.
    write_file_bytes("broken.img", read_file_bytes("whole.png").substr(0, 60));
    struct Case {
        std::string argument, message;
    };
    // With .GRO added the name has 254 characters, just inside Linux's usual limit of 255, so
    // opening it fails because the file is missing and not because the name is too long.
    const std::string missing_long_name(250, 'z');
    for (const Case& c : std::vector<Case>{{"missing", "\n Error: missing.GRO not found \n"},
                                           {"bad.gro", "\n Error: bad.gro is not a GROB file \n"},
                                           {"junk.gro", "\n Error: junk.gro is not a GROB file \n"},
                                           {"bad.png", "\n Error: bad.png cannot be read as an image \n"},
                                           {"broken.img", "\n Error: broken.img cannot be read as an image \n"},
                                           {missing_long_name, "\n Error: " + missing_long_name + ".GRO not found \n"}}) {
        fresh_machine();
        std::string out;
        // The script is empty because the program must give up before it waits for input: exit
        // code 1, a banner and message in the output, and no window.
        EXPECT_EQ(run_program(Script{}, {c.argument}, &out), 1);
        EXPECT_TRUE(out.starts_with("\n VELDOR v0.5 - ")) << out;
        EXPECT_TRUE(out.ends_with(c.message)) << out;
        EXPECT_FALSE(script_window_opened());
    }
}

TEST(WindowTitle, NamesTheFileLastOpenedLoadedOrSavedAsItIsOnDisk) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<ScriptKey> command;  // empty: no command
        std::deque<std::string> lines;
        std::string title;
    };
    const ScriptKey F12 = extended_key(0x86);
    // 159 x 93 is the page and not the saved region, which is only 5 x 5 cells. The asterisk marks
    // an image that differs from the one opened.
    const std::vector<Case> cases = {
        {"nothing opened", {}, {}, {}, "159 x 93 - zoom 2 - Veldor"},
        {"a save adds the extension", {}, {F2}, {"frog"}, "frog.GRO - 159 x 93 - zoom 2 - Veldor"},
        {"a load shows the name found on disk", {}, {F3}, {"LILY.GRO"}, "Lily.gro - 1 x 1 - zoom 2 - Veldor"},
        {"the command line leaves the folder out", {"sub/Pad.gro"}, {}, {}, "Pad.gro - 1 x 1 - zoom 2 - Veldor"},
        {"a failed load keeps the name", {"sub/Pad.gro"}, {F3}, {"bad"}, "Pad.gro - 1 x 1 - zoom 2 - Veldor"},
        {"a new image has no name, keeps the page's size and differs from the one opened", {"sub/Pad.gro"}, {F12}, {},
         "*1 x 1 - zoom 2 - Veldor"},
        {"a control character is not shown", {}, {F2}, {"a\tb"}, "a?b.GRO - 159 x 93 - zoom 2 - Veldor"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        ::mkdir("sub", 0755);
        write_file_bytes("sub/Pad.gro", HEADER + "1 1 1");
        write_file_bytes("Lily.gro", HEADER + "1 1 1");
        write_file_bytes("BAD.GRO", "not a graphics object");
        Script script;
        // Runs once or not at all. Each pass replaces the whole script, so a case with two
        // commands would play only the second.
        for (const ScriptKey& key : c.command) {
            // Only F2 asks for a region, so the other commands get no steps of their own.
            script = session({}, key, key.scan == F2.scan ? region(30, 30, 40, 40) : std::vector<ScriptStep>{}, c.lines);
            // A key for an error screen; the key map ignores it otherwise.
            script.steps.insert(script.steps.end() - 2, keys({plain_key('d')}, 2));
        }
        if (c.command.empty()) script.steps = {at(300, 170, 0, 3), keys({alt_x()})};
        EXPECT_EQ(run_program(script, c.args), 0) << c.what;
        EXPECT_EQ(script_window_title(), c.title) << c.what;
    }
}
