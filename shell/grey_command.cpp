// The grey levels dialog.
#include "shell/grey_command.h"

#include <string>

#include "canvas/page.h"
#include "canvas/title.h"
#include "device/console.h"
#include "image/grey_planes.h"
#include "shell/image_size.h"

namespace {
constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int ANSWER_SIZE = 40;
constexpr const char* REFUSAL = "ERROR - Levels NOT changed!";

// Whether the user takes the image's rows as the planes stacked: Y; any other key is no.
bool planes_are_stacked() {
    console_print("\r\n\r\n Are the planes stacked in the image (Y/N)? ");
    const uint8_t key = read_key();
    if (key == 0) read_key();  // an extended key is read whole, and is no Y
    return key == 'Y' || key == 'y';
}
}  // namespace

// Accepts exactly one digit with blanks around it: " 4 " passes 4 on to grey_planes_for_levels,
// while "16" gives 0 because a 6 follows the digit. The caller takes 0 as a refusal.
int grey_planes_typed(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char digit = *p;
    // Must come before the step forward, which would otherwise pass the end of an empty string.
    if (digit == '\0') return 0;
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '\0' || digit < '0' || digit > '9') return 0;
    return grey_planes_for_levels(digit - '0');
}

// Every path returns 0, a refusal or a cancelled prompt included, so the result does not tell
// whether the levels changed.
int16_t grey_levels_command(Page& page) {
    Document& document = page.document();
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n The image is %d x %d in %d levels. ", document.width(), document.height(), document.levels());
    console_print("\r\n\r\n Grey levels (2, 4 or 8): ");
    char answer[ANSWER_SIZE];
    if (read_text_line(answer, ANSWER_SIZE) == 1 || answer[0] == '\0') return 0;
    const int planes = grey_planes_typed(answer);
    if (planes == 0) {
        refuse_image_size(REFUSAL, "Type 2, 4 or 8.");
        return 0;
    }
    if (planes == document.planes()) return 0;
    // The question comes last, so it is asked only when a one-bit image's rows divide evenly among
    // several planes. 128 rows for 2 planes can be two stacked planes of 64; 127 rows cannot.
    const bool stacked = planes > 1 && !document.grey() && document.height() % planes == 0 && planes_are_stacked();
    const int height = stacked ? document.height() / planes : document.height();
    // The limit applies to the rows of all planes together: 64 rows kept as they are with 2 planes
    // need 128, while a stacked image needs no more than it has.
    if (!Image::fits(document.width(), static_cast<long>(height) * planes)) {
        refuse_image_size(REFUSAL, (std::string("The planes stacked would pass an image's limits, ") +
                                    IMAGE_LIMITS_TEXT + ".").c_str());
        return 0;
    }
    if (!document.set_planes(planes, stacked)) refuse_image_size(REFUSAL, "Not enough memory for the planes.");
    return 0;
}

void choose_pen_level(Page& page, int level) {
    // The title is redrawn only when the document takes the level.
    if (page.document().set_pen_level(level)) title_refresh(page);
}
