// The picture to trace: read as grey, fitted to the page, made one bit and given to the view.
#include "shell/trace_command.h"

#include <string>

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "device/console.h"
#include "formats/picture_import.h"
#include "grobfile/image_files.h"
#include "pc/dos_files.h"
#include "shell/text_screen.h"

namespace {

constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int NAME_SIZE = 256;

// Asks for the name and reads the picture: 0 with the trace made, 1 for no name, -1 after
// the message of one that cannot be read.
int16_t ask_and_read(const Page& page, Image& trace) {
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n Picture to trace: ");
    char name[NAME_SIZE];
    if (read_text_line(name, NAME_SIZE) != 0 || name[0] == '\0') return 1;
    int16_t result;
    ImageFacts facts;
    PictureImport picture;
    if (FILE* file = open_image_file(name, result)) {
        result = picture.read(file, facts);
        dos_close(file);
    }
    ImportChoices choices;
    choices.target = ImportTarget::PageSize;
    if (result == 0 && picture.width() > 0) {
        result = picture.render(choices, page.document().width(), page.document().height(), trace);
    }
    if (result == 0 && !trace.empty()) return 0;
    std::string why = result == GROB_NOT_OPENED ? "File NOT found!"
                      : !facts.reason.empty()    ? facts.reason
                                                 : "The picture cannot be read.";
    show_failure_and_wait("ERROR - No picture to trace!", why.c_str());
    return -1;
}

}  // namespace

void trace_command(Page& page) {
    if (page.view().has_trace()) {
        page.view().clear_trace();
        show_document(page);
        return;
    }
    Image trace;
    int16_t read = ask_and_read(page, trace);
    if (read == 0) page.view().set_trace(std::move(trace));
    reset_screen(page);
}
