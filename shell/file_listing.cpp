// The directory listing of the save and load dialogs: the image files of every format read,
// with their sizes, in columns, a screen at a time.
#include "shell/file_listing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "device/console.h"
#include "formats/format_table.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "pc/vga.h"

namespace {

constexpr uint8_t LISTING_ATTRIBUTE = 11;
constexpr uint8_t TEXT_ATTRIBUTE = 7;

// The listing's columns: four of 19 characters to a line. An entry wider than a column
// takes as many whole columns as it needs, and starts a new line when they are not left on
// this one, so that no name or size is ever cut across two lines.
constexpr int LISTING_COLUMN_WIDTH = 19;
constexpr int LISTING_COLUMNS = 4;

// The rows the entries may fill on a page: the name prompt and a message after it still fit
// below the last one.
constexpr int LISTING_LAST_ROW = 19;

std::vector<std::string> listing_lines(const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    std::string line;
    int used = 0;
    for (const std::string& entry : entries) {
        int columns = (static_cast<int>(entry.size()) + LISTING_COLUMN_WIDTH - 1) / LISTING_COLUMN_WIDTH;
        if (used > 0 && used + columns > LISTING_COLUMNS) {
            lines.push_back(line + "\n");
            line.clear();
            used = 0;
        }
        line += entry;
        line.append(static_cast<size_t>(columns * LISTING_COLUMN_WIDTH) - entry.size(), ' ');
        used += columns;
        if (used >= LISTING_COLUMNS) {
            lines.push_back(line + "\n");
            line.clear();
            used = 0;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void show_listing_pages(const std::vector<std::string>& lines, bool to_standard_output) {
    auto print = [to_standard_output](const std::string& line) {
        if (to_standard_output) {
            std_print("%s", line.c_str());
        } else {
            console_print("%s", line.c_str());
        }
    };
    VgaState& screen = vga();  // the text screen's video memory and the BIOS cursor
    const int first_row = screen.cursor_row;
    const int fitting = LISTING_LAST_ROW - first_row + 1;
    if (static_cast<int>(lines.size()) <= fitting || fitting < 2) {
        for (const std::string& line : lines) print(line);
        return;
    }
    // What stands above the listing comes back on every page, colours and all.
    std::vector<uint16_t> heading(screen.text, screen.text + first_row * TEXT_COLUMNS);
    const int per_page = fitting - 1;  // a row is left for "-- more --"
    for (size_t shown = 0; shown < lines.size();) {
        size_t end = std::min(lines.size(), shown + per_page);
        if (lines.size() - shown <= static_cast<size_t>(fitting)) end = lines.size();
        for (size_t i = shown; i < end; ++i) print(lines[i]);
        shown = end;
        if (shown == lines.size()) break;
        set_text_attribute(LISTING_ATTRIBUTE);
        console_print("\r -- more -- ");
        set_text_attribute(TEXT_ATTRIBUTE);
        uint8_t key = read_key();
        if (key == 0) read_key();  // the second code of an extended key
        if (key == KEY_ESC) {
            console_print("\r            \r");
            return;
        }
        text_mode();
        for (uint16_t cell : heading) {
            set_text_attribute(static_cast<uint8_t>(cell >> 8));
            char ch = static_cast<char>(cell & 0xFF);
            console_print("%c", ch);
        }
        set_text_attribute(TEXT_ATTRIBUTE);
    }
}

void list_grob_files() {
    set_text_attribute(LISTING_ATTRIBUTE);
    // The editor's own formats (read and written) by name; the pictures only read (JPEG, GIF,
    // ...) are too many names for one line, and are listed with them all the same. Formats
    // only written (C arrays, ...) are not listed.
    bool pictures = format_extensions(FormatUse::Read).size() > format_extensions(FormatUse::Edited).size();
    console_print("\r\n\r\n Directory listing of %s%s \r\n", extension_list(FormatUse::Edited, "*", " and ").c_str(),
                  pictures ? ", with pictures" : "");
    set_text_attribute(TEXT_ATTRIBUTE);
    // Every format's files in one order by name; only the default format's lose their
    // extension, so that FROG.GRO and FROG.PNG can be told apart.
    std::vector<std::string> entries;
    for (ListedImageFile& file : list_image_files()) {
        std::string& name = file.name;
        make_showable(name.data());
        char size_text[32];
        if (file.readable) {
            std::snprintf(size_text, sizeof size_text, "%3ld x%3ld  ", file.facts.width, file.facts.height);
        } else {
            std::snprintf(size_text, sizeof size_text, "  ? x  ?  ");
        }
        char name_text[16];
        std::snprintf(name_text, sizeof name_text, "%8s ", name.size() < 8 ? name.c_str() : "");
        entries.push_back((name.size() < 8 ? std::string(name_text) : name + " ") + size_text);
    }
    show_listing_pages(listing_lines(entries));
}
