// The journal's folder as the editor meets it at the start: a folder others could change, a
// journal's file that is a link, and a restored image whose file lies in another folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "services/journal.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// 0x13 is the control code of S: 0x53 less 0x40.
const ScriptKey CTRL_S = plain_key(0x13);
const std::string ID = "journal-20260101-000000-1";
// Eight cells fit one byte of two hex digits, so FF is the full first row and 00 the clear second
// one.
const std::string JOURNAL_GROB = HEADER + "8 2 FF00";

std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, 3)}; }
// 400 polls at 5 ms each make 2 s. That is past the one second of quiet after which a changed
// image is due for its journal, so a write has been tried by the end of the wait.
std::vector<ScriptStep> wait_two_seconds() { return {at(300, 170, 0, 400)}; }

// Leaves an ended editor's journal of an 8 x 2 image worked on in the named file.
std::string plant_journal(const std::string& named_file) {
    // Asking with true makes the folder, so the files below have somewhere to go. The caller
    // plants before it spoils the folder, since an unfit one would give an empty path here.
    std::string folder = journal_folder(true);
    EXPECT_FALSE(folder.empty());
    write_file_bytes(folder + "/" + ID + ".GRO", JOURNAL_GROB);
    // No .lock file is planted with the two, so nothing marks the journal as held and the next
    // start treats it as an ended editor's.
    write_file_bytes(folder + "/" + ID + ".info",
                     "veldor-journal 1\nfile=" + named_file + "\nwidth=8\nheight=2\nchanged=1798000000\n");
    return folder;
}

// Every file below a folder with its bytes, links by where they point.
std::string contents_below(const std::string& folder) {
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Cutting the folder's own path off leaves names such as "/kept", so a listing depends
        // only on what lies below the folder.
        std::string line = entry.path().string().substr(folder.size());
        // Links are asked about first, because is_regular_file follows them and would list the
        // target's bytes as if the file lay here.
        if (entry.is_symlink()) {
            line += " -> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            line += ": " + read_file_bytes(entry.path());
        }
        lines.push_back(line);
    }
    // A directory is walked in no promised order, so two listings compare equal only once sorted.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Counts the waiting screens that hold the text, not its occurrences: a screen with the text twice
// adds one.
int screens_showing(const std::string& text) {
    return static_cast<int>(std::count_if(script_waiting_screens().begin(), script_waiting_screens().end(),
                                          [&](const std::string& s) { return s.find(text) != std::string::npos; }));
}

}  // namespace

TEST(JournalFolder, AFolderOthersCouldChangeIsNamedOnceAndNoJournalIsReadOrWrittenThere) {
    struct Case {
        const char* what;
        // A plain function pointer, so the cases' lambdas capture nothing and get both folders as
        // arguments.
        void (*spoil)(const std::string& folder, const std::string& elsewhere);
        std::string line;  // after the folder's path
    };
    // Each line starts right where the folder's path ends: with a space when the folder itself is
    // at fault, with "/kept" when the folder inside it is.
    const Case cases[] = {
        {"writable by all", [](const std::string& f, const std::string&) { ::chmod(f.c_str(), 0777); },
         " may be written by its group or others"},
        {"kept/ a link", [](const std::string& f, const std::string& e) { fs::create_directory_symlink(e, f + "/kept"); },
         "/kept is a symbolic link"},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        fs::create_directory(dir.file("elsewhere"));
        std::string folder = plant_journal(dir.file("notes.txt"));
        c.spoil(folder, dir.file("elsewhere"));
        // Taken after the spoiling, so the link at kept/ belongs to the expected state and only
        // what the editor does can make a difference.
        std::string before = contents_below(folder) + contents_below(dir.file("elsewhere"));
        testing::internal::CaptureStderr();
        // Drawing, then time for a journal to be written twice over.
        EXPECT_EQ(run_program(session(click(20, 20) + wait_two_seconds() + click(40, 40) + wait_two_seconds())), 0);
        std::string err = testing::internal::GetCapturedStderr();
        // Comparing the whole of stderr is what proves "once": a second line from the later write,
        // or from the search at the start, would make the texts differ.
        EXPECT_EQ(err, "Veldor: the journal folder " + folder + c.line + "; the editor goes on without a journal\n")
            << c.what;
        EXPECT_EQ(screens_showing("Restore it (Y/N)?"), 0) << c.what;
        EXPECT_EQ(contents_below(folder) + contents_below(dir.file("elsewhere")), before) << c.what;
    }
}

TEST(JournalFolder, AJournalThatIsALinkIsKeptAsideWithOneLineAndWhatItPointsToIsLeftAlone) {
    fresh_machine();
    ScratchDir dir;
    std::string folder = plant_journal(dir.file("notes.txt"));
    // The target is a well-formed 8 x 1 image. A start that followed the link would have something
    // to offer, so the missing question below means the link was not followed.
    write_file_bytes("outside.GRO", HEADER + "8 1 81");
    // The planted image has to go first, as a link cannot be made under a name that is taken.
    fs::remove(folder + "/" + ID + ".GRO");
    fs::create_symlink(dir.file("outside.GRO"), folder + "/" + ID + ".GRO");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_program(session({})), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Veldor: the journal " + ID + ".GRO cannot be read (a symbolic link); it is moved to " + folder +
                       "/kept\n");
    EXPECT_EQ(screens_showing("Restore it (Y/N)?"), 0);
    EXPECT_EQ(read_file_bytes("outside.GRO"), HEADER + "8 1 81");
    // is_symlink looks at the name itself. A copy of the target's bytes in kept/ would be a
    // regular file and fail here.
    EXPECT_TRUE(fs::is_symlink(folder + "/kept/" + ID + ".GRO")) << "the link itself moved";
}

TEST(JournalFolder, ARestoredImagesFileElsewhereIsNamedInFullAndWrittenOnlyOnceTheUserSaysSo) {
    struct Case {
        const char* what;
        bool elsewhere;          // the journal's file is in another folder
        bool exists;             // and is there
        // Zero stands for no key at all, for the case in which no question is expected.
        char answer;             // to the question before the first save
        std::string question;    // after the file's path ("" for none)
        bool written;            // the file got the image
    };
    // Only a file in another folder is asked about, whether it exists or not. The last case
    // overwrites an existing file without a question, because it lies in the current folder.
    const Case cases[] = {
        {"another folder's file, Y", true, true, 'y', " exists. Replace it (Y/N)? ", true},
        {"another folder's file, N: a name is asked", true, true, 'n', " exists. Replace it (Y/N)? ", false},
        {"a file to be made elsewhere, Y", true, false, 'y', " is a new file. Save it there (Y/N)? ", true},
        {"a file in the current folder", false, true, 0, "", true},
    };
    for (const Case& c : cases) {
        fresh_machine();
        ScratchDir dir;
        fs::create_directory(dir.file("other"));
        std::string file = c.elsewhere ? dir.file("other/notes.GRO") : dir.file("notes.GRO");
        if (c.exists) write_file_bytes(file, "someone's notes");
        plant_journal(file);
        std::vector<ScriptStep> answer = c.answer == 0 ? std::vector<ScriptStep>{} : press(plain_key(c.answer));
        // Y takes the journal at the start, Ctrl+S saves, and the answer goes to the question that
        // follows. The line "mine" is there for the prompt that N leads to, and in the other cases
        // no mine.GRO may appear.
        Script script = session(press(plain_key('y')) + at(300, 170, 0, 3) + press(CTRL_S) + answer, {"mine"});
        EXPECT_EQ(run_program(script), 0) << c.what;
        EXPECT_EQ(screens_showing(" " + file + ", 8 x 2, changed "), 1) << c.what << ": the start question";
        if (c.question.empty()) {
            // The start question ends in the same "(Y/N)? ", so a count of one leaves no room for
            // a second question at the save.
            EXPECT_EQ(screens_showing("(Y/N)? "), 1) << c.what << ": only the start asked";
        } else {
            EXPECT_EQ(screens_showing(" " + file + c.question), 1) << c.what;
        }
        // A missing file becomes a text of its own, so a save that made nothing fails the
        // comparison below and shows why.
        std::string in_file = fs::exists(file) ? read_file_bytes(file) : "(none)";
        if (c.written) {
            // The three characters after the header are "8 2", the width and height. They tell the
            // restored image from the notes that were there before; the cells are not compared.
            EXPECT_EQ(in_file.substr(0, HEADER.size() + 3), HEADER + "8 2") << c.what;
            EXPECT_FALSE(fs::exists("mine.GRO")) << c.what;
        } else {
            EXPECT_EQ(in_file, "someone's notes") << c.what;
            EXPECT_EQ(read_file_bytes("mine.GRO").substr(0, HEADER.size() + 4), HEADER + "8 2 ") << c.what;
        }
    }
}
