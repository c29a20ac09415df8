// The command line: --help, --version, the converter and the send, usage errors, and the
// image argument.
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert_command.h"
#include "cli/receive_command.h"
#include "cli/recover_command.h"
#include "cli/send_command.h"
#include "cli/thumbnail.h"
#include "cli/usage.h"
#include "formats/format_table.h"

namespace {

// The help, in the parts between those that name the formats, which come from the table.
constexpr const char* HELP_START = "Veldor draws HP 48 graphics objects (GROB images) cell by cell, in a window.\n";

// Fixed text, broken into lines by hand; wrapped() is used only for the parts that name formats.
// Descriptions start at the column OPTION_INDENT reaches, so that both kinds line up.
constexpr const char* HELP_OPTIONS =
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end of options: the next argument is the image even if it\n"
    "                 starts with '-'\n"
    "      --grey N   open each IMAGE as a grey image of N levels (2, 4 or 8): a GROB\n"
    "                 as its planes stacked top to bottom, the most significant\n"
    "                 first; a picture quantised to the levels by Floyd-Steinberg\n"
    "\n";

// Ends without a blank line because help_text adds --scale, --hp49 and --layout directly after it,
// as part of the same list.
constexpr const char* HELP_CONVERTER =
    "  --threshold P  a pixel darker than P percent is set (default 50)\n"
    "  --dither [METHOD]  dither instead of the threshold: floyd (Floyd-Steinberg,\n"
    "                 the default), atkinson, bayer4 or bayer8 (ordered 4 x 4, 8 x 8)\n"
    "  --fit WxH      shrink a larger image to fit inside W x H, aspect kept\n"
    "                 (area averaging), for instance --fit 131x64\n"
    "  --fill WxH     shrink it to fill W x H, aspect kept, the overflow cut evenly\n"
    "                 on both sides (a smaller image is cut, never enlarged)\n"
    "  --brightness P 0 black to 100 white (default 50: as it is)\n"
    "  --contrast P   0 all middle grey, 100 as it is (default), up to 1000\n"
    "  --invert       swap set and clear pixels\n"
    "  --grey N       a grey image of N levels (2, 4 or 8): IN a GROB of its planes\n"
    "                 stacked, the most significant first (its height a multiple of\n"
    "                 them), or a picture quantised by Floyd-Steinberg after --fit or\n"
    "                 --fill, --brightness and --contrast; a .PNG OUT is 8-bit grey\n"
    "                 (level 0 white, the highest black), any other OUT the stacked\n"
    "                 planes; --invert turns the levels round; not with --threshold,\n"
    "                 another --dither or --frames\n"
    "  --frames N     cut IN, a sheet of frames side by side, into N frames of equal\n"
    "                 width: a list of GROBs in a .GRO file; a list as IN is written\n"
    "                 as such a sheet (frames left to right) in a PNG\n";

// Closes with the heading for sending: the --send line itself lists formats from the table, so
// help_text builds it and puts it next.
constexpr const char* HELP_THUMBNAIL =
    "\n"
    "Thumbnailer (no window), for file managers: writes OUT, a PNG of IN at most\n"
    "N x N (default 128), each pixel drawn as a whole number of pixels; an image\n"
    "larger than that is reduced by whole steps, a pixel set where any of its block is.\n"
    "  --size N       the largest side of the picture, 1 to 4096\n"
    "\n"
    "Send to the calculator (no window), by Kermit over a serial line:\n";

// Carries on the option list begun by the --send line, so it has to open with an option and not
// with a heading.
constexpr const char* HELP_REST =
    "  --line DEVICE  the serial line (default VELDOR_SERIAL, else /dev/ttyUSB0)\n"
    "  --speed BAUD   1200, 2400, 4800, 9600 or 19200 (default VELDOR_BAUD, else 9600)\n"
    "  --as NAME      its name there: a letter, then letters and digits, 8 at most\n"
    "                 (default: the file's name without its extension)\n"
    "  --fit WxH      shrink a larger image to fit inside W x H first (as for\n"
    "                 --convert); a larger one than the HP 48's 131 x 64 is sent\n"
    "                 after a line that says so\n"
    "\n"
    "Receive from the calculator (no window), into the current folder:\n"
    "  --receive      wait for the calculator to send (SEND on the calculator)\n"
    "  --get NAME     instead ask its Kermit server (SERVER) for the variable NAME\n"
    "                 --line and --speed as for --send; the names kept are printed\n"
    "\n"
    "Recovery (no window): while an image has changes that are not saved, a journal\n"
    "of it is kept in $XDG_STATE_HOME/veldor (~/.local/state/veldor); the next start\n"
    "offers the image of an editor that ended without saving it.\n"
    "  --recover      list those journals and the kept ones (path, name, size, time)\n"
    "  --recover FILE write the newest as FILE (never over a file) and drop it\n"
    "\n"
    "Keys:\n"
    "  left button, Enter    paint the cell      right button, Space  clear the cell\n"
    "  arrows                move one cell       + or = / - or _      zoom in / out\n"
    "  E, Alt+E              erase a block       C, Alt+C             copy a block\n"
    "  M, Alt+M              move a block        L, Alt+L             line\n"
    "  B, Alt+B              box                 F, Alt+F             flood fill\n"
    "  O, Alt+O              ellipse             F9                   filled shapes\n"
    "  P / Alt+P             pattern: next, back F8                   symmetry\n"
    "  F7                    grid (8, 16, off)   F10                  calculator screen\n"
    "  W                     lift a shape by its ink\n"
    "  F2                    save a region       F3                   load an image\n"
    "  Alt+H                 print a region      F12                  new image\n"
    "  Ctrl+Z                undo                Ctrl+Y               redo\n"
    "  wheel, Shift+wheel    scroll the view     Page Up / Page Down  scroll by a page\n"
    "  Ctrl+wheel            zoom about the pointer\n"
    "  Alt+I                 image size          Ctrl+A (in a pick)   the whole image\n"
    "  Alt+S                 send a region to the calculator\n"
    "  Alt+R                 receive from the calculator (a GROB opens)\n"
    "  Ctrl+P                the live view on the calculator, on and off\n"
    "  Alt+T                 text (Tab: the next font)\n"
    "  Alt+K                 the calculator's colours on the canvas, on and off\n"
    "  Ctrl+C                a region to the clipboard (Ctrl+A: the whole image)\n"
    "  Ctrl+V                a GROB or a picture from the clipboard\n"
    "  Ctrl+R                a picture to trace under the cells; again: none\n"
    "  X, Y, R, I            while a block floats: mirror, flip, turn, invert\n"
    "  D, H, A, K            and double, halve, turn by an angle, the paste mode\n"
    "  F1                    help                Ctrl+S               save again\n"
    "  Esc                   cancel              Alt+X                quit\n"
    "  Alt+Enter             full screen on and off\n"
    "  Ctrl+PgDn, Ctrl+Tab   the next page (a floating block goes along)\n"
    "  Ctrl+PgUp, Ctrl+Shift+Tab  the page before\n"
    "  Ctrl+N                a new page          Ctrl+O               open as a page\n"
    "  Ctrl+W                close the page (asks first when its image has changed)\n"
    "  Ctrl+Right, Ctrl+Left the next / previous frame of the page\n"
    "  Insert                a new clear frame   Ctrl+D               copy the frame\n"
    "  Ctrl+Delete           the frame goes (a list of GROBs saves the frames)\n"
    "  F6                    onion skin: the frame before under the clear cells\n"
    "  F5                    play the frames, 8 a second, until a key\n"
    "  Alt+G                 grey levels (2, 4 or 8; every frame of the page)\n"
    "  0 .. 3, 0 .. 7        the pen's level in a grey page of 4 or 8 levels\n"
    "Up to 64 images are open at once, each a page (each IMAGE named opens as one).\n"
    "In a tool the arrows move one cell and Enter presses, then lets go, the button.\n"
    "Alt+X and closing the window ask first when an image has changed since it was\n"
    "last saved or loaded, once for all the pages; S there saves each (as Ctrl+S\n"
    "does) and quits.\n"
    "\n"
    "Environment:\n"
    "  VELDOR_LPT1, VELDOR_LPT2  where print jobs go: a file or device, or |COMMAND\n"
    "                            (default: new files LPT1-0001.PCL, ... here)\n"
    "  VELDOR_FONT               an 8 x 16 PSF font for the text screen\n"
    "  VELDOR_TEXT_FONTS         the text tool's fonts: FILE[@PIXELS]:...\n"
    "  VELDOR_FEEDBACK_ADDRESS   the e-mail address the farewell names\n"
    "  VELDOR_SERIAL, VELDOR_BAUD  the calculator's serial line and its speed\n"
    "\n"
    "Files, in the current folder: VELDOR.CFG, the settings (print resolution and\n"
    "port); VELDOR-RECOVERED.GRO (or -1, -2, ...), a changed image written when a\n"
    "signal or the loss of the display ends the editor.\n"
    "Exit status: 0 after Alt+X, 1 without a mouse, when an IMAGE cannot be opened or\n"
    "when the display goes away, 2 for a bad command line, 128+N after signal N.\n"
    "The converter: 0 done, 1 when a file cannot be read or written, 2 for bad\n"
    "arguments. --send: 0 once the calculator has the whole file, 1 when the send\n"
    "failed, 2 for bad arguments. --thumbnail: 0 written, 1 when IN cannot be read\n"
    "or OUT written, 2 for bad arguments. --receive: 0 when a file arrived, 1 when\n"
    "none did, 2 for bad arguments. The manual: man veldor\n";

// The line feed is not counted. The fixed parts of the help are not checked against this width.
constexpr size_t HELP_WIDTH = 80;
constexpr const char* OPTION_INDENT = "                 ";

// The text broken into lines of at most HELP_WIDTH characters at its spaces (a word longer
// than a line stays whole), each line but the first after the indent, each ended with a line
// feed.
std::string wrapped(const std::string& text, const std::string& indent = "") {
    // lines holds what is finished, line the one being filled, and position the first character
    // not yet placed.
    std::string lines;
    std::string line;
    size_t position = 0;
    while (position < text.size()) {
        // The next word with the spaces before it.
        size_t word_start = text.find_first_not_of(' ', position);
        // Only spaces are left: they are taken as a last, empty word, which brings position to the
        // end and stops the loop.
        if (word_start == std::string::npos) word_start = text.size();
        // find gives npos for the last word, and min turns that into the end of the text.
        size_t word_end = std::min(text.find(' ', word_start), text.size());
        // A line holding just the indent counts as empty. Otherwise a word too long for any line
        // would be sent on to a new line again and again, and the loop would not end.
        bool starts_line = line.empty() || line == indent;
        // The spaces before the word count as well: a line of 75 takes a space and four letters,
        // making 80, but not a space and five.
        if (!starts_line && line.size() + (word_end - position) > HELP_WIDTH) {
            lines += line + "\n";
            line = indent;
            // Drops the spaces at the break and places nothing yet; the next round puts the same
            // word on the fresh line.
            position = word_start;
        }
        // The word is copied with its leading spaces, which keeps the two before an option's name
        // and the run between the name and its description.
        line += text.substr(position, word_end - position);
        position = word_end;
    }
    // The line still being filled has not been added yet. An empty text gives a single line feed.
    return lines + line + "\n";
}

// The formats read, by extension, each with the formats of that extension.
struct ExtensionFormats {
    // Points to text held elsewhere, as the formats below do; a group owns neither and must not
    // outlive them.
    const char* extension;
    std::vector<const ImageFormat*> formats;
};

// Groups come in the order of format_extensions and the formats within one in the order of
// image_formats, which is also the order the help names them in. A format with several readable
// extensions stands in several groups.
std::vector<ExtensionFormats> formats_read() {
    std::vector<ExtensionFormats> groups;
    for (const char* extension : format_extensions(FormatUse::Read)) {
        ExtensionFormats group{extension, {}};
        for (const ImageFormat* format : image_formats()) {
            // A format without a read function can only be written and does not belong among the
            // files that can be opened.
            if (format->read == nullptr) continue;
            for (const char* own : format->extensions)
                if (own != nullptr && std::strcmp(own, extension) == 0) group.formats.push_back(format);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// The items joined by ", " and the last by " or ".
std::string alternatives(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The last item gets " or " and the others a comma: three items read "a, b or c", two "a
        // or b", and one stands alone. No items give an empty text.
        if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

// What tells the formats of one extension apart: their variants ("text or binary") or their
// names ("a text GROB or the calculator's binary object").
std::string kinds_of(const ExtensionFormats& group, bool by_name) {
    std::vector<std::string> kinds;
    for (const ImageFormat* format : group.formats) {
        const char* word = by_name ? format->name : format->variant;
        // A format may lack a variant, and a null pointer cannot be made into a string, so it is
        // left out of the list.
        if (word != nullptr) kinds.push_back(word);
    }
    return alternatives(kinds);
}

// The files the editor opens, for the help's first lines.
std::string image_argument_text() {
    // The default format must have a first extension: it is compared and joined to text below
    // without a null test.
    const char* plain = default_format().extensions[0];
    std::vector<std::string> items;
    for (const ExtensionFormats& group : formats_read()) {
        std::string item = std::string("a ") + group.extension;
        // The default extension explains its kinds even when it has one format, because the rule
        // for names without a dot is told here too.
        if (std::strcmp(group.extension, plain) == 0) {
            item += std::string(" file (\"") + plain + "\" is added to a name without a dot; " + kinds_of(group, true) + ")";
        } else if (group.formats.size() > 1) {
            // A single format needs no telling apart, so its extension stands alone.
            item += " (" + kinds_of(group, true) + ")";
        }
        items.push_back(item);
    }
    // The size limits are plain words in this text; whoever changes the limits themselves has to
    // change them here as well.
    return "IMAGE, " + alternatives(items) +
           ", opens whole (up to 4,096 pixels a side and 4,194,304 in all); the canvas is a view of it that zooms "
           "and scrolls. Files are saved, listed and printed in the current folder.";
}

// The files read, an extension's kinds in parentheses or between commas.
std::string files_read_text(bool parenthesised) {
    std::vector<std::string> items;
    for (const ExtensionFormats& group : formats_read()) {
        std::string item = std::string("a ") + group.extension;
        if (group.formats.size() > 1) {
            // The --send line already puts this list in parentheses, so it asks for commas; the
            // converter's line asks for parentheses.
            item += parenthesised ? " (" + kinds_of(group, false) + ")" : ", " + kinds_of(group, false) + ",";
        }
        items.push_back(item);
    }
    return alternatives(items);
}

// Joins the fixed parts with the lines made from the format table, in the order they are read. A
// format added to the table shows up here by itself, but the fixed parts depend on their
// neighbours: each heading must stay in front of its options.
std::string help_text() {
    std::string text = HELP_START;
    text += wrapped(image_argument_text());
    text += HELP_OPTIONS;
    text += wrapped("Converter (no window): IN is " + files_read_text(true) + "; OUT's extension, " +
                    extension_list(FormatUse::Written, "", " or ") + ", chooses what is written.");
    text += HELP_CONVERTER;
    // The first line brings its own two spaces and option name; the indent is for the lines that
    // follow, so they start under the description.
    text += wrapped("  --scale N      (" + extension_list(FormatUse::Scaled, "", " or ") +
                        " output) write each pixel as N x N",
                    OPTION_INDENT);
    text += wrapped("  --hp49         (" + extension_list(FormatUse::Modelled, "", " or ") +
                        " output) the HP 49/50's binary object (HPHP49-) instead of the HP 48's",
                    OPTION_INDENT);
    text += wrapped("  --layout L     (" + extension_list(FormatUse::Laid, "", " or ") +
                        " output) the C array's bits: msb (rows, most significant bit leftmost, the default), "
                        "lsb (rows, least significant bit leftmost) or pages (8 rows a byte, least significant "
                        "bit on top)",
                    OPTION_INDENT);
    text += HELP_THUMBNAIL;
    text += wrapped("  --send FILE    the image to send (" + files_read_text(false) + ")", OPTION_INDENT);
    text += HELP_REST;
    return text;
}

// Puts the offending argument in quotes after the message and returns the status of the general
// usage_error. Within this namespace the function hides the global one of the same name, so the
// call needs the leading ::.
int usage_error(const char* message, const char* argument) {
    return ::usage_error(UsageOf::Everything, std::string(message) + " '" + argument + "'", true);
}

}  // namespace

// Returns START_EDITOR when the window should open, otherwise the status to exit with. Commands
// are tried first, and what is left is read as options and image names. The names collected are
// pointers into argv, not copies, so argv has to stay in place while start is used. After a usage
// error start may hold the names read up to then, so the result has to be looked at first.
int run_command_line(int argc, char** argv, EditorStart& start) {
    // Clears what the caller's object held before, so that no earlier names or levels mix with
    // these.
    start = EditorStart{};
    std::vector<const char*>& image_names = start.image_names;
    if (argc < 2) return START_EDITOR;
    // A negative code means the arguments are not for this command and the search goes on; 0 or
    // more is its finished exit status.
    if (int code = receive_command_line(argc, argv); code >= 0) return code;
    if (int code = send_command_line(argc, argv); code >= 0) return code;
    const char* first = argv[1];
    // From here to --version a command counts only as the first argument. Further along, the loop
    // below decides what the same word means.
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        std::fputs(usage_text(UsageOf::Everything).c_str(), stdout);
        std::fputs(help_text().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(first, "--convert") == 0) return convert_main(argc, argv);
    if (std::strcmp(first, "--thumbnail") == 0) return thumbnail_main(argc, argv);
    if (std::strcmp(first, "--recover") == 0) return recover_main(argc, argv);
    if (std::strcmp(first, "--version") == 0) {
        // The two literals are joined at compile time, so VELDOR_VERSION has to be a string
        // literal.
        std::puts("veldor " VELDOR_VERSION);
        std::fflush(stdout);
        return 0;
    }
    // The images to open, each a page: after "--" every argument is a name.
    bool names_only = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Only the first "--" ends the options; a second one is taken as an image name.
        if (!names_only && std::strcmp(argument, "--") == 0) {
            names_only = true;
            continue;
        }
        if (!names_only && std::strcmp(argument, "--grey") == 0) {
            // Steps i past the value, so that the 4 of "--grey 4" is not opened as an image. The
            // bounds test covers --grey as the last argument.
            const char* value = i + 1 < argc ? argv[++i] : "";
            // 0 stands for "not given", which works because a value that parses to 0 is refused
            // below. A second --grey is an error even with the same number.
            if (start.grey_levels != 0) return usage_error("given twice:", argument);
            start.grey_levels = parse_grey_levels(value);
            if (start.grey_levels == 0) return usage_error("--grey needs 2, 4 or 8 levels, not", value);
            continue;
        }
        // This test and the one for --size come before the general one for '-', which would call
        // these options unknown instead of saying where they belong.
        if (!names_only && is_convert_option(argument))
            return usage_error("this option goes after --convert IN OUT:", argument);
        if (!names_only && std::strcmp(argument, "--size") == 0)
            return usage_error("this option goes after --thumbnail IN OUT:", argument);
        // A lone "-" has nothing after the dash and passes as an image name.
        if (!names_only && argument[0] == '-' && argument[1] != '\0') return usage_error("unknown option", argument);
        image_names.push_back(argument);
    }
    // Counted after the loop, so the message can give the full number and a bad option is reported
    // first.
    if (image_names.size() > MOST_IMAGES_OPEN) {
        return ::usage_error(UsageOf::Everything,
                             "at most " + std::to_string(MOST_IMAGES_OPEN) + " images are open at once, not " +
                                 std::to_string(image_names.size()),
                             true);
    }
    // The levels apply to the images named, so without one there is nothing to open in them. This
    // waits for the loop's end because --grey may stand before or after the names.
    if (start.grey_levels != 0 && image_names.empty()) {
        return ::usage_error(UsageOf::Everything, "--grey N opens an IMAGE in N grey levels: name one", true);
    }
    return START_EDITOR;
}

// For callers that want just the names: any grey levels given are still checked, but their number
// is dropped with start.
int run_command_line(int argc, char** argv, std::vector<const char*>& image_names) {
    EditorStart start;
    const int result = run_command_line(argc, argv, start);
    image_names = std::move(start.image_names);
    return result;
}

// For callers that open a single image: the first name is kept and further ones are ignored
// without an error. The pointer is null when no image was named, as with no arguments at all or
// after --help.
int run_command_line(int argc, char** argv, const char** image_name) {
    std::vector<const char*> names;
    const int result = run_command_line(argc, argv, names);
    *image_name = names.empty() ? nullptr : names.front();
    return result;
}
