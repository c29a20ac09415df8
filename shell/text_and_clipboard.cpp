// Alt+T, Ctrl+C and Ctrl+V: the text tool's prompt and the clipboard's GROBs.
#include "shell/text_and_clipboard.h"

#include <string>
#include <vector>

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "device/console.h"
#include "formats/format_table.h"
#include "formats/grob_format.h"
#include "formats/grob_list.h"
#include "formats/image_reader.h"
#include "formats/picture_import.h"
#include "formats/picture_rows.h"
#include "services/clipboard.h"
#include "shell/grob_dialogs.h"
#include "shell/import_screen.h"
#include "shell/grey_files.h"
#include "shell/text_screen.h"
#include "tools/blocks.h"
#include "tools/region.h"
#include "tools/text_fonts.h"
#include "tools/text_tool.h"

namespace {

constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int TEXT_LINE_BYTES = 160;  // the line the prompt takes, in UTF-8 bytes

// One line on the text screen, then a key returns.
int16_t show_message(const char* message) {
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n %s Press any key to return. ", message);
    wait_for_a_key();
    return 0;
}

void say(Page& page, const char* line) {
    run_text_screen_command(page, [&] { return show_message(line); }, TextScreenCommand::RestoresImage);
}

int16_t ask_text(char typed_text[TEXT_LINE_BYTES]) {
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n Text: ");
    if (read_text_line(typed_text, TEXT_LINE_BYTES) != 0) typed_text[0] = '\0';
    return 0;
}

// The text GROB on the clipboard, read from its bytes by the image reader; false for
// anything else (a binary object or a PNG among them: the clipboard carries text GROBs).
bool read_clipboard_grob(const std::string& text, Image& image) {
    ImageReadOptions whole;
    whole.whole = true;
    ImageFacts facts;
    return read_image_bytes(text.data(), text.size(), image, facts, whole) == 0 &&
           facts.kind == ImageKind::TextGrob && !image.empty();
}

// The picture types a paste takes, the first offered of them chosen: each is one the image
// reader reads.
constexpr const char* PICTURE_TYPES[] = {"image/png", "image/bmp", "image/x-bmp", "image/gif", "image/jpeg",
                                        "image/webp", "image/tiff", "image/x-portable-anymap",
                                        "image/x-portable-pixmap", "image/x-portable-graymap",
                                        "image/x-portable-bitmap"};

const char* picture_type(const std::vector<std::string>& types) {
    for (const char* wanted : PICTURE_TYPES)
        for (const std::string& type : types)
            if (type == wanted) return wanted;
    return nullptr;
}

// The types the clipboard held, for a refusal: " It holds: TARGETS, text/html." (the
// selection's own bookkeeping names left out), or nothing when none could be told.
std::string held_types(const std::vector<std::string>& types) {
    std::string list;
    for (const std::string& type : types) {
        if (type == "TARGETS" || type == "TIMESTAMP" || type == "MULTIPLE" || type == "SAVE_TARGETS") continue;
        list += (list.empty() ? "" : ", ") + type;
    }
    return list.empty() ? std::string() : " It holds: " + list.substr(0, 60) + (list.size() > 60 ? "..." : ".");
}

// A picture on the clipboard: through the import screen, then floating as a block.
void paste_picture(Page& page, const char* type) {
    std::string bytes;
    ClipboardRead found = clipboard_read_type(type, bytes, PICTURE_MAX_FILE_BYTES);
    PictureImport picture;
    ImageFacts facts;
    int16_t read = found == ClipboardRead::Text ? picture.read_bytes(bytes.data(), bytes.size(), facts) : GROB_REFUSED;
    bytes = std::string();
    if (read != 0) {
        std::string why = "The clipboard's picture cannot be read" + (facts.reason.empty() ? "." : ": " + facts.reason + ".");
        say(page, why.c_str());
        return;
    }
    Image block;
    bool taken = run_import_screen(page, picture, block) == ImportEnd::Taken;
    show_document(page);
    if (taken) drop_block(page, block);
}

}  // namespace

void text_command(Page& page) {
    const std::vector<TextFace> fonts = open_text_fonts();
    if (fonts.empty()) {
        say(page, "No font for the text tool could be read.");
        return;
    }
    char typed_text[TEXT_LINE_BYTES] = "";
    run_text_screen_command(page, [&] { return ask_text(typed_text); }, TextScreenCommand::RestoresImage);
    if (typed_text[0] == '\0') return;
    if (place_text(page, typed_text, fonts) == TextPlacement::CannotDraw) say(page, "The text is too large to draw.");
}

void copy_to_clipboard(Page& page) {
    Rect area;
    if (pick_region_or_all(page, area) == 1) return;
    Image block = page.document().copy_stacked(area);  // of a grey page: each plane's part, stacked
    if (!area.empty() && block.empty()) {
        say(page, "Not enough memory to copy the region.");
        return;
    }
    std::string bytes;
    // The whole image goes in the text form of its file (a C array, an X bitmap) where it has
    // one; anything else as the text GROB F2 would save.
    const char* file = page.file().name.c_str();
    const ImageFormat* format = writer_for_name(file);
    const Document& document = page.document();
    const bool all_frames = document.frame_count() > 1 && area == document.bounds();
    if (all_frames) {
        bytes = grob_list_bytes(document.frames());  // a page of frames: all of them, as a list
    } else if (area == page.document().bounds() && format != nullptr && format->text) {
        WriteOptions options = page.file().options;
        options.file_name = file;
        image_area_bytes(*format, block, block.bounds(), options, bytes);
    } else {
        bytes = grob_bytes(block, Rect{0, 0, area.width, area.height * document.planes()});
    }
    // Beside the text, the region as a PNG for programs that take pictures (of a grey page
    // in its grey).
    std::string png;
    if (document.grey()) {
        grey_png_bytes(block, document.planes(), png);
    } else {
        image_area_bytes(format_of_kind(ImageKind::Png), block, block.bounds(), WriteOptions{}, png);
    }
    if (bytes.empty() || !clipboard_write_with_picture(bytes, png)) say(page, "The clipboard cannot be written.");
}

void paste_from_clipboard(Page& page) {
    // A GROB's text is exact, so it goes before a picture the clipboard offers beside it.
    const std::vector<std::string> types = clipboard_types();
    std::string text;
    const ClipboardRead found = clipboard_read(text, CLIPBOARD_MAX_BYTES);
    Image block;
    const bool grob = found == ClipboardRead::Text && read_clipboard_grob(text, block);
    const char* picture = grob ? nullptr : picture_type(types);
    if (picture != nullptr) {
        paste_picture(page, picture);
    } else if (found == ClipboardRead::TooLarge) {
        say(page, "The clipboard holds too much to be a GROB.");
    } else if (found == ClipboardRead::Unavailable) {
        say(page, "There is no clipboard here.");
    } else if (!grob) {
        say(page, ("The clipboard holds no GROB." + held_types(types)).c_str());
    } else {
        drop_block(page, block);
    }
}
