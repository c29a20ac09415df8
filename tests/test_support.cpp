// Shared helpers of the tests.
#include "tests/test_support.h"


#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "canvas/readout.h"
#include "cli/convert_command.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "pc/machine.h"
#include "shell/journal_keeper.h"
#include "shell/editor.h"
#include "shell/shell.h"

namespace {
// Holds the one editor of the test program, or null before the first use. Being a local static, it
// is made on the first call, whatever the order in which the files' globals are set up.
std::unique_ptr<Editor>& editor_under_test() {
    static std::unique_ptr<Editor> editor;
    return editor;
}
}  // namespace

// Makes the editor on demand, for tests that come here without fresh_machine. The reference goes
// stale at the next fresh_machine, which destroys the editor.
Editor& test_editor() {
    std::unique_ptr<Editor>& editor = editor_under_test();
    if (editor == nullptr) editor = std::make_unique<Editor>();
    return *editor;
}

Page& current_page() { return test_editor().page(); }

// The order matters. The old editor is destroyed before editor_reset, and the new one is made only
// after it, so two editors never exist at once and the new one starts from reset modules.
// Assigning the new editor directly would build it while the old one still lived.
void fresh_machine(bool mouse_present) {
    machine_reset();
    script_set_mouse_present(mouse_present);
    script_start(Script{});
    editor_under_test().reset();
    editor_reset();
    editor_under_test() = std::make_unique<Editor>();
}

// The zoom is set before the painting, which would otherwise show the cells at the old size. The x
// range is in driver units, two to a pixel: 634 stands for screen column 317.
void fresh_canvas(int16_t at_zoom) {
    fresh_machine();
    current_page().view().set_zoom(at_zoom);
    screen_open();
    current_page().view().paint_all();
    draw_status_bar();
    the_mouse.use_pixel_units();
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
}

// Doubles x only: at(100, 50) puts the driver at (200, 50).
ScriptStep at(int x, int y, int buttons, int polls) {
    ScriptStep step;
    step.mouse_x = 2 * x;
    step.mouse_y = y;
    step.buttons = buttons;
    step.polls = polls;
    return step;
}

// Sets no position or buttons, so the step keeps ScriptStep's own defaults for them.
ScriptStep keys(std::vector<ScriptKey> pressed, int polls) {
    ScriptStep step;
    step.keys = std::move(pressed);
    step.polls = polls;
    return step;
}

ScriptKey alt_x() { return extended_key(0x2D); }

// The first step brings the pointer there with the button up, so that the press is a change of
// state at the point itself and not the end of a drag.
std::vector<ScriptStep> click(int x, int y) { return {at(x, y, 0, HELD), at(x, y, 1, HELD), at(x, y, 0, HELD)}; }

// The middle is found by integer division: a drag from (0, 0) to (10, 8) passes through (5, 4).
// The last step stays at the end point with the button up, so the release happens there.
std::vector<ScriptStep> drag(int x1, int y1, int x2, int y2, int buttons) {
    return {at(x1, y1, 0, HELD), at(x1, y1, buttons, HELD), at((x1 + x2) / 2, (y1 + y2) / 2, buttons, HELD),
            at(x2, y2, buttons, HELD), at(x2, y2, 0, HELD)};
}

// The left list is taken by value, so the caller's list stays as it was and sums can be chained.
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const ScriptStep& b) {
    a.push_back(b);
    return a;
}

// With an unchanged image Alt+X ends the program by itself, and the step with the 'y' is simply
// left over.
Script session(const std::vector<ScriptStep>& steps, std::deque<std::string> lines) {
    Script script;
    script.steps = steps + std::vector<ScriptStep>{at(300, 170, 0, 3), keys({alt_x()}, 3), keys({plain_key('y')})};
    script.lines = std::move(lines);
    return script;
}

// Runs on test_editor(), which lives on after the run, so a test can look at the document and the
// screen afterwards. If the run throws, the capture of standard output stays open, and the caller
// has to end it, as Session::run does.
int run_program(const Script& script, std::vector<std::string> args, std::string* output) {
    script_start(script);
    std::vector<std::string> storage = {"veldor"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once storage is complete, because a growing vector may move its
    // strings. The closing null is what C promises after the last argument; the count passed to
    // run leaves it out.
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    int code = test_editor().run(static_cast<int>(storage.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = out;
    return code;
}

// The cells lie row after row, so cell (x, y) is at y * width + x, and the buffer must hold width
// * height of them. Only INK_COLOUR counts as set.
std::vector<std::string> picture_of(const std::vector<uint8_t>& cells, ImageSize size) {
    std::vector<std::string> rows;
    for (int y = 0; y < size.height; ++y) {
        std::string row;
        for (int x = 0; x < size.width; ++x) row += cells[y * size.width + x] == INK_COLOUR ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

bool screen_showed(const std::string& text) {
    for (const std::string& screen : script_waiting_screens())
        if (screen.find(text) != std::string::npos) return true;
    return false;
}

// Reads one pixel for each cell, its top-left one: at zoom 2 cell (40, 20) is read at pixel (80,
// 40). Whatever is not GRID_COLOUR counts as set, so the pointer is hidden during the reading, or
// its own pixels would show up as cells.
std::vector<std::string> cell_picture(int column0, int row0, int columns, int rows) {
    std::vector<std::string> picture;
    the_mouse.hide();
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c) {
            const int zoom = current_page().view().zoom();
            uint8_t v = get_pixel(static_cast<int16_t>((column0 + c) * zoom), static_cast<int16_t>((row0 + r) * zoom));
            row += v == GRID_COLOUR ? '.' : '#';
        }
        picture.push_back(row);
    }
    the_mouse.show();
    return picture;
}

// Only '#' changes the document; a '.' leaves the pixel as it was, so pictures can be laid over
// each other. The view is painted once, after all the pixels are in.
void paint_picture(int column0, int row0, const std::vector<std::string>& picture) {
    for (size_t r = 0; r < picture.size(); ++r) {
        for (size_t c = 0; c < picture[r].size(); ++c) {
            if (picture[r][c] == '#') {
                current_page().document().set(column0 + static_cast<int>(c), row0 + static_cast<int>(r), true);
            }
        }
    }
    current_page().view().paint_all();
}

// Reads the document and not the screen, so zoom, scrolling and the pointer have no effect on the
// result.
std::vector<std::string> document_picture(int column0, int row0, int columns, int rows) {
    std::vector<std::string> picture;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c) row += current_page().document().get(column0 + c, row0 + r) ? '#' : '.';
        picture.push_back(row);
    }
    return picture;
}

// 64000 bytes are the 320 x 200 pixels, one byte each.
std::vector<uint8_t> framebuffer_copy() { return std::vector<uint8_t>(framebuffer, framebuffer + 64000); }

// Compares up to the end of the shorter buffer; what the longer one has beyond that is not
// counted.
int pixels_differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

namespace {
// Every test program's runs keep their journals out of the user's state folder.
struct PrivateStateHome {
    std::string path;
    PrivateStateHome() {
        // mkdtemp writes the final name into this array, so it must be a writable copy and not a
        // pointer to the literal. If it fails, path stays empty and the destructor removes
        // nothing.
        char pattern[] = "/tmp/veldor-test-state-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        path = pattern;
        ::setenv("XDG_STATE_HOME", pattern, 1);
        ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);  // and the preferences out of ~/.config
        keeper_use_worker(false);  // written when due, in the test's own thread; no fork among threads
    }
    // A forked child that leaves through exit also runs the destructors of globals. The comparison
    // with owner keeps it from deleting the folder that the parent still uses.
    ~PrivateStateHome() {
        std::error_code ignored;
        if (!path.empty() && ::getpid() == owner) std::filesystem::remove_all(path, ignored);
    }
    pid_t owner = ::getpid();
};
// As a global it is set up before main, so the variables are in place before the first test runs.
PrivateStateHome private_state_home;
}  // namespace

// The old working directory is noted before the change, so the destructor can go back. The state
// and config folders get names beside path_, not in it, so the directory the test works in starts
// out empty. Scratch directories may overlap in time if they go in the reverse order of their
// making, as local objects do.
ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/veldor-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
    // getenv points into the environment, and setenv may overwrite that text, so the old value is
    // copied before the variable is set.
    const char* state_home = std::getenv("XDG_STATE_HOME");
    had_state_home_ = state_home != nullptr;
    if (had_state_home_) old_state_home_ = state_home;
    ::setenv("XDG_STATE_HOME", (path_ + "-state").c_str(), 1);
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    old_config_home_ = config_home != nullptr ? config_home : "";
    ::setenv("XDG_CONFIG_HOME", (path_ + "-config").c_str(), 1);
}

// Leaves the directory before removing it. The error_code forms of remove_all do not throw on a
// failed removal, such as one of a state folder that was never made.
ScratchDir::~ScratchDir() {
    std::filesystem::current_path(old_cwd_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::remove_all(path_ + "-state", ignored);
    std::filesystem::remove_all(path_ + "-config", ignored);
    ::setenv("XDG_CONFIG_HOME", old_config_home_.c_str(), 1);
    if (had_state_home_) {
        ::setenv("XDG_STATE_HOME", old_state_home_.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

// A file that cannot be opened gives an empty string and no error; process_alive counts on this.
std::string read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so the program can read the bytes at
// once.
void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> picture_of(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.get(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::string picture_text(const Image& image) {
    std::string text;
    for (const std::string& row : picture_of(image)) text += row + '\n';
    return text;
}

// The first row gives the width, so no later row may be longer. An empty picture gives an image
// that was never created.
Image image_of_picture(const std::vector<std::string>& picture) {
    Image image;
    if (picture.empty() || picture[0].empty()) return image;
    EXPECT_TRUE(image.create(static_cast<int>(picture[0].size()), static_cast<int>(picture.size())));
    for (size_t y = 0; y < picture.size(); ++y)
        for (size_t x = 0; x < picture[y].size(); ++x) image.set(static_cast<int>(x), static_cast<int>(y), picture[y][x] == '#');
    return image;
}

std::string set_pixels_text(const Image& image) {
    // Two ints of up to 11 characters, two separators and the end mark take 25 bytes, so 32 are
    // enough for both formats.
    char point[32];
    std::snprintf(point, sizeof point, "%dx%d:", image.width(), image.height());
    std::string text = point;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!image.get(x, y)) continue;
            std::snprintf(point, sizeof point, " %d,%d", x, y);
            text += point;
        }
    }
    return text;
}

// Only the pointer to the name is kept, so the name must outlive the object; a literal does. had_
// tells a variable that was unset from one that was set to nothing, so the destructor can restore
// either.
EnvSetting::EnvSetting(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
}

EnvSetting::~EnvSetting() {
    if (had_) {
        ::setenv(name_, old_.c_str(), 1);
    } else {
        ::unsetenv(name_);
    }
}

// Members are made in the order the class declares them: dir_ first, then folder_ inside it, then
// path_, which needs folder_. The line is named without a folder because dir_ is also the working
// directory. The members go in reverse order, so the variables are restored before the directory
// is removed.
KermitStandIn::KermitStandIn(const std::string& script)
    : folder_(dir_.file("bin")), path_("PATH", folder_ + ":/usr/bin:/bin"), line_("VELDOR_SERIAL", "ttyFAKE") {
    std::filesystem::create_directory(folder_);
    // This opens the master side. The other side can be opened only after grantpt and unlockpt,
    // and ptsname gives the device that ttyFAKE then links to. O_NOCTTY keeps the terminal from
    // becoming the test's controlling one.
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(terminal_);
    ::unlockpt(terminal_);
    std::filesystem::create_symlink(::ptsname(terminal_), dir_.file("ttyFAKE"));
    // The new file has no execute permission, and a search of PATH takes only files that have it,
    // hence the chmod.
    write_file_bytes(folder_ + "/kermit", script);
    ::chmod((folder_ + "/kermit").c_str(), 0755);
}

KermitStandIn::~KermitStandIn() { ::close(terminal_); }

// The state letter follows the command name, which stands in parentheses and may hold spaces and
// parentheses itself, so the search is for the last ')'. In "12 (a) b) S 1" that finds the one
// before " S", and the letter is two places on. A process that is gone has no stat file, so the
// text is empty and the answer false.
bool process_alive(pid_t pid) {
    std::string stat = read_file_bytes("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] != 'Z';
}

// Standard error is not taken. pclose gives the command's wait status, which is 0 only for a
// normal exit with code 0; the shell's 127 for an unknown command gives false.
bool command_output(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    return ::pclose(pipe) == 0;
}

// The name goes into the shell line unquoted, so it must be one plain word.
bool program_on_path(const std::string& name) {
    std::string output;
    return command_output("command -v " + name + " >/dev/null 2>&1", output);
}

std::string written_bytes(const std::function<bool(FILE*)>& write, bool* written) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* memory = ::open_memstream(&buffer, &length);
    bool ok = write(memory);
    // Closing the stream brings buffer and length up to date, so the bytes are copied only
    // afterwards. The length is used because the bytes may include zeros. The buffer belongs to
    // the caller, hence the free.
    std::fclose(memory);
    std::string bytes(buffer, length);
    std::free(buffer);
    if (written != nullptr) *written = ok;
    return bytes;
}

ConvertOutcome convert(std::vector<std::string> args) {
    // The program's name and the switch go in before the pointers are taken, since inserting moves
    // the strings.
    args.insert(args.begin(), {"veldor", "--convert"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = convert_main(static_cast<int>(argv.size()), argv.data());
    std::string err = testing::internal::GetCapturedStderr();
    return {code, testing::internal::GetCapturedStdout(), err};
}
