// The drop's open: the file named on the text screen, then loaded as F3 loads it.
#include "shell/drop_open.h"

#include <string>

#include "device/console.h"
#include "pc/dos_files.h"
#include "shell/grob_dialogs.h"

namespace {
constexpr uint8_t TITLE_ATTRIBUTE = 14;
constexpr uint8_t TEXT_ATTRIBUTE = 7;
}  // namespace

int16_t load_dropped_image(Page& page, const char* path, int others) {
    text_mode();
    std::string shown = path;
    make_showable(shown.data());
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n LOAD from file: ");
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("%s\r\n", shown.c_str());
    if (others > 0) {
        std_print("\n %d more file%s dropped with it %s not opened. \n", others, others == 1 ? "" : "s",
                  others == 1 ? "was" : "were");
        console_print(" Press any key to go on. ");
        wait_for_a_key();
    }
    return load_named_image(page, path);
}
