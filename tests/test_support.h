// Shared helpers of the tests: a fresh machine, scripted input, pictures of cells.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "image/image.h"
#include "pc/mouse_driver.h"
#include "host/script_host.h"

// The start of a text GROB as the editor writes it; the width follows.
inline const std::string HEADER = "%%HP: T(1)A(R)F(.);\r\nGROB ";

// Polls long enough for the driver to show each button state before the next step's keys.
constexpr int HELD = 2 * MOUSE_HOLD_POLLS;

class Editor;
class Page;

// Powers the virtual PC on afresh, resets the editor's modules and the mouse, and makes the
// editor under test afresh.
void fresh_machine(bool mouse_present = true);

// The editor the tests drive (run_program runs the program on it), and its current page.
Editor& test_editor();
Page& current_page();

// A fresh machine showing the empty canvas at the zoom, the pointer shown, as after start-up.
void fresh_canvas(int16_t at_zoom = 2);

// A step with the pointer over screen pixel (x, y) (driver x is 2 x).
ScriptStep at(int x, int y, int buttons = 0, int polls = 1);
ScriptStep keys(std::vector<ScriptKey> pressed, int polls = 1);
ScriptKey alt_x();

// The pointer comes to screen pixel (x, y), and the left button goes down and up there.
std::vector<ScriptStep> click(int x, int y);

// A press at (x1, y1), a move through the middle and a release at (x2, y2).
std::vector<ScriptStep> drag(int x1, int y1, int x2, int y2, int buttons = 1);

// One list of steps after another.
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b);
std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const ScriptStep& b);

// A whole session: the steps, the pointer off the canvas, then Alt+X, answered Y when the
// editor asks about a changed image; the lines are what the user types.
Script session(const std::vector<ScriptStep>& steps, std::deque<std::string> lines = {});

// Runs the whole program with the script; its standard output goes into *output.
int run_program(const Script& script, std::vector<std::string> args = {}, std::string* output = nullptr);

// The cells on the screen from cell (column0, row0), columns x rows, as rows of '#' (set) and '.'.
std::vector<std::string> cell_picture(int column0, int row0, int columns, int rows);

// A buffer of cells of the given size as rows of '#' (set) and '.'.
std::vector<std::string> picture_of(const std::vector<uint8_t>& cells, ImageSize size);

// True when the text screen showed the text while the program waited for a key.
bool screen_showed(const std::string& text);

// Sets the document's pixels drawn in the picture ('#') with its top-left at (column0, row0),
// and shows them.
void paint_picture(int column0, int row0, const std::vector<std::string>& picture);

// The document's pixels from (column0, row0), columns x rows, as rows of '#' and '.'.
std::vector<std::string> document_picture(int column0, int row0, int columns, int rows);

// Copies of the framebuffer, and how many pixels differ between two.
std::vector<uint8_t> framebuffer_copy();
int pixels_differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// A fresh empty directory that the test works in until the object goes. The program's
// state folder (its journals) is a private one beside it for as long (XDG_STATE_HOME).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_cwd_;
    std::string old_state_home_;
    std::string old_config_home_;
    bool had_state_home_ = false;
};

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);

// An image as rows of '#' (set) and '.', and the image that such rows draw.
std::vector<std::string> picture_of(const Image& image);
// The same rows as one text, each row ended with a line feed.
std::string picture_text(const Image& image);
Image image_of_picture(const std::vector<std::string>& picture);
// An image's size and its set pixels, as "3x2: 0,0 2,1".
std::string set_pixels_text(const Image& image);

// Sets an environment variable for the object's lifetime, then puts back what it was.
class EnvSetting {
public:
    EnvSetting(const char* name, const std::string& value);
    ~EnvSetting();

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// A stand-in for kermit: a fresh folder that the test works in, the script given as bin/kermit
// first on PATH, and a pseudo-terminal as the line (ttyFAKE, named by VELDOR_SERIAL), as a
// serial line is a terminal device.
class KermitStandIn {
public:
    explicit KermitStandIn(const std::string& script);
    ~KermitStandIn();
    const ScratchDir& dir() const { return dir_; }

private:
    ScratchDir dir_;
    int terminal_ = -1;
    std::string folder_;
    EnvSetting path_;
    EnvSetting line_;
};

// True while the process exists and is not a zombie waiting to be reaped.
bool process_alive(pid_t pid);

// Runs a shell command and takes its standard output: true when it exited 0.
bool command_output(const std::string& command, std::string& output);

// True when the program is on PATH.
bool program_on_path(const std::string& name);

// The bytes a writer puts on a stream (in memory); *written gets what it answered.
std::string written_bytes(const std::function<bool(FILE*)>& write, bool* written = nullptr);

// What `veldor --convert ARGS...` did: its exit code and what it wrote to standard output
// and standard error.
struct ConvertOutcome {
    int code;
    std::string out, err;
};
ConvertOutcome convert(std::vector<std::string> args);
