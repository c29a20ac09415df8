// The image size dialog.
#include "shell/image_size.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "canvas/page.h"
#include "device/console.h"

namespace {
constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int ANSWER_SIZE = 40;

// A whole decimal number at p of at most 7 digits, p moved past it; false when none.
bool read_number(const char*& p, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long n = 0;
    int digits = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // The count is checked before the digit is added, so n never passes 9999999 and fits an
        // int. Leading zeros count too: 0000131 reads as 131, while 00000131 is refused.
        if (++digits > 7) return false;
        n = n * 10 + (*p - '0');
    }
    value = static_cast<int>(n);
    return true;
}

void skip_blanks(const char*& p) {
    while (*p == ' ' || *p == '\t') ++p;
}
}  // namespace

// The outputs are written as the text is read: "131x" sets width to 131 and still returns false,
// so use the numbers only after true.
bool parse_image_size(const char* text, int& width, int& height) {
    const char* p = text;
    skip_blanks(p);
    if (!read_number(p, width)) return false;
    skip_blanks(p);
    // Any blanks after the width are already skipped, so p[-1] tells whether there was one: "131
    // 64" goes on to the height, while "131" and "131-64" are refused.
    if (*p == 'x' || *p == 'X') {
        ++p;
        skip_blanks(p);
    } else if (p == text || (p[-1] != ' ' && p[-1] != '\t')) {
        return false;  // the two numbers need a blank or an x between them
    }
    if (!read_number(p, height)) return false;
    skip_blanks(p);
    return *p == '\0';
}

SizeAnswer ask_image_size(int& width, int& height, const char* refusal) {
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n\r\n Image size (width x height): ");
    char answer[ANSWER_SIZE];
    if (read_text_line(answer, ANSWER_SIZE) == 1) return SizeAnswer::Left;
    if (answer[0] == '\0') return SizeAnswer::Empty;
    if (!parse_image_size(answer, width, height)) {
        refuse_image_size(refusal, "Type the width and the height, such as 131x64.");
        return SizeAnswer::Refused;
    }
    // The parser accepts numbers such as 0x0, so the image's limits are checked separately.
    if (!Image::fits(width, height)) {
        refuse_image_size(refusal, (std::string("An image is at least 1 x 1, at most ") + IMAGE_LIMITS_TEXT + ".").c_str());
        return SizeAnswer::Refused;
    }
    return SizeAnswer::Given;
}

void refuse_image_size(const char* headline, const char* why) {
    set_text_attribute(TEXT_ATTRIBUTE);
    show_failure_and_wait(headline, why);
}

int16_t image_size_command(Page& page) {
    Document& document = page.document();
    text_mode();
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n Image size is %d x %d. ", document.width(), document.height());
    int width = 0, height = 0;
    constexpr const char* REFUSAL = "ERROR - Size NOT changed!";
    // The && keeps resize from running without a size inside the limits. Empty and Left pass
    // silently and Refused has already shown its message, so only a failed resize is reported
    // here.
    if (ask_image_size(width, height, REFUSAL) == SizeAnswer::Given && !document.resize(width, height))
        refuse_image_size(REFUSAL, "Not enough memory for an image of that size.");
    return 0;
}
