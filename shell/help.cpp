// The help screen, made from the key map's own table.
#include "shell/help.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "device/console.h"
#include "pc/dos_files.h"
#include "services/journal.h"
#include "services/kermit_send.h"
#include "print/print.h"
#include "shell/import_screen.h"
#include "shell/key_map.h"
#include "settings/settings.h"

namespace {

// Builds the help as one flat list of lines, cuts it into pages and shows them one at a time until
// the last page or Esc. The lines carry their own layout: a leading mark makes a heading, and a
// blank key column makes a line that carries on the one above. The page cutting and the display
// rely on these two signs alone, so new lines must keep to them. Settings, environment and folders
// are read on each call, so the text shows their state at that moment.
constexpr uint8_t TITLE_ATTRIBUTE = 14;
constexpr uint8_t HEADING_ATTRIBUTE = 11;
constexpr uint8_t TEXT_ATTRIBUTE = 7;
// show_help counts rows from 1, so 23 lines bring the cursor to row 24, where the prompt goes. A
// larger value would push the title off or the prompt down.
constexpr int PAGE_LINES = 23;  // rows 1 to 23 under the title; row 24 says how to go on
constexpr int KEY_COLUMN = 24;

// A heading line begins with this mark, which is not shown.
constexpr char HEADING = '\x01';

// Empty keys give a line that starts with KEY_COLUMN blanks, which is how help_pages knows a
// continuation. Keys of 21 characters are padded to column 24 with one blank; from 22 on the
// column is full, so two blanks are added and the text starts further right.
std::string line_of(const std::string& keys, const std::string& what) {
    std::string line = "  " + keys;
    if (line.size() < static_cast<size_t>(KEY_COLUMN)) line.resize(KEY_COLUMN, ' ');
    else line += "  ";
    return line + what;
}

// A text cut to what the line has room for, its control characters shown as ?.
std::string showable(std::string text) {
    // 55 characters, so that key column and text end at 79. A text of 60 keeps its first 52 and
    // gets three dots.
    constexpr size_t ROOM = 79 - KEY_COLUMN;
    make_showable(text.data());
    if (text.size() > ROOM) text = text.substr(0, ROOM - 3) + "...";
    return text;
}

}  // namespace

std::vector<std::string> help_lines(KeyTable keys) {
    std::vector<std::string> lines;
    lines.push_back(std::string(1, HEADING) + " Keys on the canvas");
    for (const KeyCommand& command : keys) lines.push_back(line_of(key_names(command), command.help));
    lines.push_back(line_of("Alt+Enter", "full screen on and off"));
    lines.push_back(std::string(1, HEADING) + " Mouse");
    lines.push_back(line_of("left button", "paint the cell; drag to paint more"));
    lines.push_back(line_of("right, middle button", "clear the cell; drag to clear more"));
    lines.push_back(line_of("wheel, Shift+wheel", "scroll the view up and down, sideways"));
    lines.push_back(line_of("Ctrl+wheel", "zoom in and out about the pointer"));
    lines.push_back(std::string(1, HEADING) + " In a tool or a region pick (E C M L B F, F2, Alt+H, Alt+S)");
    lines.push_back(line_of("left button", "press at one corner or end, release at the other;"));
    lines.push_back(line_of("", "a block is dropped with a click"));
    lines.push_back(line_of("Up, Down, Left, Right", "move the pointer one cell"));
    lines.push_back(line_of("Enter", "stands for the left button: press, then release"));
    lines.push_back(line_of("Ctrl+A", "in a region pick: the whole image"));
    lines.push_back(line_of("X, Y, R, I", "while a block floats: mirror, flip, turn, invert"));
    lines.push_back(line_of("D, H, A, K", "and double, halve, turn by an angle, the paste mode"));
    lines.push_back(line_of("", "(ink, opaque, XOR); a block shows as it would drop"));
    lines.push_back(line_of("Ctrl+PgDn, Ctrl+PgUp", "and carry it to the next, the previous page, where"));
    lines.push_back(line_of("", "a click drops it (Ctrl+Tab, Ctrl+Shift+Tab too)"));
    lines.push_back(line_of("Esc", "cancel the tool or the dialog"));
    lines.push_back(std::string(1, HEADING) + " On the import screen (a picture opened or dropped)");
    int import_count = 0;
    const ImportKeyHelp* import_keys = import_key_help(import_count);
    for (int i = 0; i < import_count; ++i) lines.push_back(line_of(import_keys[i].keys, import_keys[i].help));

    lines.push_back(std::string(1, HEADING) + " Settings");
    // PORT 1 means LPT2; any other value counts as LPT1.
    int port = printer_port == 1 ? 2 : 1;
    // An index outside 1 to 4 falls back to entry 3, which also keeps the table access in range.
    // The line below still prints the setting as it stands, so RESOLUTION 9 appears beside the dpi
    // of entry 3.
    int dpi = PRINT_DPI[resolution_index >= 1 && resolution_index <= 4 ? resolution_index : 3];
    char text[512];
    std::snprintf(text, sizeof text, "LPT%d at %d dpi (VELDOR.CFG: PORT %d, RESOLUTION %d)", port, dpi, printer_port,
                  resolution_index);
    lines.push_back(line_of("printer", text));
    const char* sink = std::getenv(port == 1 ? "VELDOR_LPT1" : "VELDOR_LPT2");
    // A variable that is set but empty counts as not set.
    if (sink != nullptr && sink[0] != '\0') {
        lines.push_back(line_of("", showable(std::string("jobs go to ") + sink)));
    } else {
        std::snprintf(text, sizeof text, "jobs go to new files LPT%d-0001.PCL, ... in this folder", port);
        lines.push_back(line_of("", text));
    }
    SerialLine line;
    char reason[SEND_REASON_SIZE];
    // On false the reason is shown in place of the device and speed.
    if (serial_line_from_environment(line, reason)) {
        std::snprintf(text, sizeof text, "%s at %ld baud (VELDOR_SERIAL, VELDOR_BAUD)", line.device, line.speed);
        lines.push_back(line_of("calculator line", showable(text)));
    } else {
        lines.push_back(line_of("calculator line", showable(reason)));
    }

    lines.push_back(std::string(1, HEADING) + " Files");
    char folder[4096];
    lines.push_back(line_of("this folder", showable(::getcwd(folder, sizeof folder) != nullptr ? folder : "?")));
    lines.push_back(line_of("", "images are saved, listed and loaded here"));
    lines.push_back(line_of("grey page", "one GROB of its planes stacked, the most significant"));
    lines.push_back(line_of("", "first (width x height x planes); a PNG in 8-bit grey"));
    lines.push_back(line_of("veldor --grey N", "opens a GROB as N levels stacked, a picture quantised"));
    lines.push_back(line_of("settings", "VELDOR.CFG in this folder"));
    lines.push_back(line_of("recovery file", "VELDOR-RECOVERED.GRO (or -1, -2, ...) in this folder,"));
    lines.push_back(line_of("", "written when a signal or a lost display ends the editor"));
    std::string journal = journal_folder(false);
    lines.push_back(line_of("journal", showable(journal.empty() ? "none (no state folder)" : journal)));
    lines.push_back(line_of("", "a copy of unsaved changes; veldor --recover lists them"));
    return lines;
}

// Each page takes up to PAGE_LINES lines and gives back those that belong with the next page,
// which then starts where this one was cut.
std::vector<std::vector<std::string>> help_pages(KeyTable keys) {
    std::vector<std::string> lines = help_lines(keys);
    std::vector<std::vector<std::string>> pages;
    const std::string continuation(KEY_COLUMN, ' ');
    size_t first = 0;
    while (first < lines.size()) {
        size_t end = std::min(lines.size(), first + PAGE_LINES);
        // The last page takes whatever is left and needs no cut.
        if (end < lines.size()) {
            // A page ends before a line that carries on the one above it, and a heading does
            // not stand alone at the bottom of a page.
            size_t cut = end;
            while (cut > first + 1 && lines[cut].starts_with(continuation)) --cut;
            // Tested after the loop, because moving the cut back may have left a heading as the
            // page's last line.
            if (cut > first + 1 && lines[cut - 1][0] == HEADING) --cut;
            end = cut;
        }
        pages.emplace_back(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(end));
        first = end;
    }
    return pages;
}

int16_t show_help(KeyTable keys) {
    const std::vector<std::vector<std::string>> pages = help_pages(keys);
    const int count = static_cast<int>(pages.size());
    for (int page = 0; page < count; ++page) {
        text_mode();
        set_text_attribute(TITLE_ATTRIBUTE);
        console_print(" Veldor help, page %d of %d\r\n", page + 1, count);
        int row = 1;
        for (const std::string& line : pages[page]) {
            bool heading = !line.empty() && line[0] == HEADING;
            set_text_attribute(heading ? HEADING_ATTRIBUTE : TEXT_ATTRIBUTE);
            // The line goes through %s, so a percent sign in a folder or device name is printed as
            // it is.
            console_print("%s\r\n", line.c_str() + (heading ? 1 : 0));
            ++row;
        }
        // Fills a short page so that the prompt stays on the same row: after 20 lines row is 21,
        // and three empty lines follow.
        for (; row < 24; ++row) console_print("\r\n");
        set_text_attribute(TITLE_ATTRIBUTE);
        bool last = page + 1 == count;
        console_print(last ? " Any key: back to the image" : " Any key: next page    Esc: back to the image");
        uint8_t key = read_key();
        // The key stays 0 here, so an extended key turns the page like any other; left unread, its
        // second code would answer the next prompt.
        if (key == 0) read_key();  // the second code of an extended key
        if (key == KEY_ESC) break;
    }
    return 0;
}
