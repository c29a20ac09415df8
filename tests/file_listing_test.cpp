// The listing of the folder's image files in the save and load dialogs, a screen at a time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "device/console.h"
#include "host/script_host.h"
#include "shell/file_listing.h"
#include "tests/png_fixtures.h"
#include "tests/test_support.h"

namespace {
// Checks the listing of image files, which shows each file with its size, in two ways. Short
// folders are listed by a direct call with standard output captured, and the text is compared to
// the character. A folder of 200 long names goes through the load dialog opened by F3, where the
// screens on which the program waited for a key are cut into rows by rows_of and searched for
// entries.
const ScriptKey F3 = extended_key(0x3D);

std::vector<std::string> rows_of(const std::string& screen) {
    std::vector<std::string> rows;
    for (size_t at = 0; at + 80 <= screen.size(); at += 80) rows.push_back(screen.substr(at, 80));
    return rows;
}
}  // namespace

TEST(ListGrobFiles, ShowsNameAndSizeInNineteenColumnsFourToALine) {
    fresh_machine();
    ScratchDir dir;
    // The file ends after its size, with no pixel data, and is still listed as 131 x 64, so the
    // listing needs no more than the start of a file.
    write_file_bytes("FROG.GRO", HEADER + "131 64 ");
    for (const char* name : {"a.gro", "B.Gro", "c.GRO", "d.gro"}) write_file_bytes(name, HEADER + "1 2 00");
    // With no readable size the file is still listed, with question marks. The hidden file, the
    // text file and the directory below must not appear at all.
    write_file_bytes("junk.gro", "no grob");
    write_file_bytes(".hidden.gro", HEADER + "1 1 00");
    write_file_bytes("note.txt", "x");
    ::mkdir("dir.gro", 0755);
    // Called before the capture starts, so that anything it prints stays out of the compared text.
    text_mode();
    testing::internal::CaptureStdout();
    list_grob_files();
    std::string out = testing::internal::GetCapturedStdout();
    // An entry is 8 characters of name, 9 of size and 2 spaces, which makes 19, and four of them
    // take 76 of the 80 columns. Capitals sort before small letters, so B and FROG come before a.
    EXPECT_EQ(out, "       B   1 x  2      FROG 131 x 64         a   1 x  2         c   1 x  2  \n"
                   "       d   1 x  2      junk   ? x  ?  ");
}

TEST(ListGrobFiles, PngsAndBinaryObjectsAreListedWithTheGrobsInOneOrder) {
    fresh_machine();
    ScratchDir dir;
    write_file_bytes("FROG.GRO", HEADER + "131 64 ");
    PngFixture png;
    png.width = 40;
    png.height = 7;
    png.colour_type = 0;
    png.bit_depth = 1;
    png.samples.assign(40 * 7, 1);
    ASSERT_TRUE(write_png_fixture("FROG.PNG", png));
    ASSERT_TRUE(write_png_fixture("ant.png", png));
    write_file_bytes("bad.png", "no png");
    std::string calculator_object = "HPHP48-E";
    calculator_object.append("\x1E\x2B\x10\x01\x00\x01\x00\x80\x00\x00\x01", 11);
    // The length is given because the bytes contain zeros, and the first of them would otherwise
    // end the string.
    write_file_bytes("CALC.GRO", calculator_object);
    text_mode();
    testing::internal::CaptureStdout();
    list_grob_files();
    std::string out = testing::internal::GetCapturedStdout();
    // A PNG keeps its extension, which tells FROG.PNG from the grob FROG beside it, while .GRO is
    // dropped.
    EXPECT_EQ(out, "    CALC   8 x  1      FROG 131 x 64  FROG.PNG  40 x  7   ant.png  40 x  7  \n"
                   " bad.png   ? x  ?  ");
}

// The rows of a waiting screen, 80 characters each.
TEST(ListGrobFiles, ManyLongNamesShowAScreenAtATimeUnderTheHeadingWithNoEntryCut) {
    fresh_machine();
    ScratchDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        char name[64];
        // The padded number makes every name 21 characters long, which the fixed offsets below
        // depend on.
        std::snprintf(name, sizeof name, "calculator_screen_%03d", i);
        names.push_back(name);
        write_file_bytes(names.back() + ".GRO", HEADER + "131 64 ");
    }
    for (bool escape : {false, true}) {
        Script script;
        script.steps.push_back(keys({F3}, 2));
        // 100 lines at 15 to a page make six full pages and one of 10 lines, so six keys turn them
        // all. In the other run a single Esc stops at the first page.
        for (int page = 0; page < (escape ? 1 : 6); ++page) script.steps.push_back(keys({plain_key(escape ? 27 : ' ')}));
        script.steps.push_back(keys({plain_key(13)}));  // an empty name leaves the dialog
        script.steps.push_back(keys({alt_x()}));
        std::string out;
        ASSERT_EQ(run_program(script, {}, &out), 0);

        std::vector<std::string> pages;
        for (const std::string& screen : script_waiting_screens())
            if (screen.find("Directory listing of *.GRO, *.HP and *.PNG") != std::string::npos) pages.push_back(screen);
        // 200 entries two to a line (each wider than a column) are 100 lines, 15 to a full page.
        ASSERT_EQ(pages.size(), escape ? 2u : 7u);
        std::map<std::string, int> seen;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::vector<std::string> rows = rows_of(pages[p]);
            EXPECT_NE(rows[1].find("LOAD from"), std::string::npos) << "page " << p;
            EXPECT_NE(rows[3].find("Directory listing of *.GRO, *.HP and *.PNG"), std::string::npos) << "page " << p;
            bool last = p + 1 == pages.size();
            // Each page but the last ends in the prompt for more, and only the last one asks for
            // the name.
            EXPECT_EQ(pages[p].find("-- more --") != std::string::npos, !last) << "page " << p;
            EXPECT_EQ(pages[p].find("Name of file:") != std::string::npos, last) << "page " << p;
            for (const std::string& row : rows) {
                for (size_t at = row.find("calculator_screen_"); at != std::string::npos;
                     at = row.find("calculator_screen_", at + 1)) {
                    // An entry is 21 characters of name and 9 of size, so it needs 30 columns from
                    // where it starts.
                    ASSERT_LE(at + 30, row.size()) << "an entry cut at the line's end: " << row;
                    EXPECT_EQ(row.substr(at + 21, 9), " 131 x 64") << row;
                    ++seen[row.substr(at, 21)];
                }
            }
        }
        // Esc at the first "-- more --" ends the listing: the name prompt follows on that page.
        EXPECT_EQ(seen.size(), escape ? 30u : 200u);
        // After Esc both waiting screens show the same first page, so its 15 lines of two names,
        // 30 in all, are each counted twice. Without Esc each of the 200 appears exactly once,
        // neither skipped nor repeated between pages.
        for (const auto& [name, count] : seen) EXPECT_EQ(count, escape ? 2 : 1) << name;
    }
}
