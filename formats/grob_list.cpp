// The list's text read a GROB at a time through the GROB reader, and written from the GROB
// writer's text of each frame less its header line.
#include "formats/grob_list.h"

#include "formats/grob_format.h"
#include "formats/image_reader.h"

namespace {

constexpr char LIST_HEADER[] = "%%HP: T(3)A(D)F(.);\r\n";

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }

// The position of the "{" that opens a list, or npos.
size_t list_start(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size() && is_space(bytes[i])) ++i;
    // compare clamps to the bytes that are left, so text shorter than the prefix is merely
    // unequal. The header line is passed over up to its line break without a look at its settings.
    if (bytes.compare(i, 5, "%%HP:") == 0 || bytes.compare(i, 5, "%%hp:") == 0) {
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        while (i < bytes.size() && is_space(bytes[i])) ++i;
    }
    return i < bytes.size() && bytes[i] == '{' ? i : std::string::npos;
}

// i must not exceed bytes.size(), or compare throws; the callers test that bound first.
bool starts_grob(const std::string& bytes, size_t i) { return bytes.compare(i, 4, "GROB") == 0; }

bool is_hex(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'); }

// True when past the keyword and the two numbers the GROB holds hexadecimal digits alone:
// the reader of one GROB does not look past its last digit, a list's item must end there.
bool only_digits_follow(const std::string& one) {
    // Starts past the four letters of "GROB". In "GROB 8 1 FF" the loop steps over 8 and 1, which
    // leaves FF for the digit check.
    size_t i = 4;
    for (int token = 0; token < 2; ++token) {
        while (i < one.size() && is_space(one[i])) ++i;
        while (i < one.size() && !is_space(one[i])) ++i;
    }
    for (; i < one.size(); ++i) {
        if (!is_space(one[i]) && !is_hex(one[i])) return false;
    }
    return true;
}

std::string size_text(const Image& image) {
    return std::to_string(image.width()) + " x " + std::to_string(image.height());
}

}  // namespace

bool is_grob_list(const std::string& bytes) { return list_start(bytes) != std::string::npos; }

bool read_grob_list(const std::string& bytes, std::vector<Image>& frames, std::string& why) {
    frames.clear();
    size_t i = list_start(bytes);
    if (i == std::string::npos) {
        why = "not a list";
        return false;
    }
    ++i;
    // At the top of each turn i stands just past the "{" or the previous item. A break means
    // failure with why already set; the closing brace is the one way to succeed, and text after it
    // is not examined.
    for (;;) {
        while (i < bytes.size() && is_space(bytes[i])) ++i;
        if (i >= bytes.size()) {
            why = "the list has no closing }";
            break;
        }
        if (bytes[i] == '}') {
            if (frames.empty()) {
                why = "the list holds no GROB";
                break;
            }
            return true;
        }
        const int number = static_cast<int>(frames.size()) + 1;
        if (!starts_grob(bytes, i)) {
            why = "item " + std::to_string(number) + " of the list is not a GROB";
            break;
        }
        // Tested before the item is decoded: with 256 frames held, a "}" still ends the list well,
        // but a further GROB is refused unread.
        if (number > GROB_LIST_MAX_FRAMES) {
            why = "the list holds more than " + std::to_string(GROB_LIST_MAX_FRAMES) + " GROBs";
            break;
        }
        // The GROB runs to the next one or to the end of the list.
        size_t end = i + 4;
        while (end < bytes.size() && bytes[end] != '}' && !starts_grob(bytes, end)) ++end;
        // Neither "}" nor the G of "GROB" is a hexadecimal digit, so this cut cannot fall inside
        // an item's valid digits.
        const std::string one = bytes.substr(i, end - i);
        Image frame;
        ImageFacts facts;
        ImageReadOptions options;
        options.whole = true;
        // The frame.empty() test also turns away a GROB with a zero side, which the reader accepts
        // as a header without rows.
        if (!only_digits_follow(one) || read_image_bytes(one.data(), one.size(), frame, facts, options) != 0 ||
            frame.empty()) {
            why = "GROB " + std::to_string(number) + " of the list cannot be read";
            break;
        }
        // The first frame sets the size for the rest, as a sheet needs frames of one size.
        if (!frames.empty() && (frame.width() != frames[0].width() || frame.height() != frames[0].height())) {
            why = "GROB " + std::to_string(number) + " is " + size_text(frame) + ", not " + size_text(frames[0]) +
                  " as the first";
            break;
        }
        frames.push_back(std::move(frame));
        i = end;
    }
    // Frames read before the failure are dropped, so the caller never gets part of a list.
    frames.clear();
    return false;
}

std::string grob_list_bytes(const std::vector<Image>& frames) {
    std::string text = LIST_HEADER;
    text += "{\r\n";
    for (const Image& frame : frames) {
        const std::string one = grob_bytes(frame);
        const size_t body = one.find("GROB");
        // grob_bytes gives an empty string when out of memory, so the keyword is not found and the
        // whole list is given up.
        if (body == std::string::npos) return std::string();
        text.append(one, body, std::string::npos);
        while (!text.empty() && is_space(text.back())) text.pop_back();
        text += "\r\n";
    }
    text += "}\r\n";
    return text;
}

Image frames_sheet(const std::vector<Image>& frames) {
    Image sheet;
    if (frames.empty()) return sheet;
    const long width = static_cast<long>(frames[0].width()) * static_cast<long>(frames.size());
    // The width is checked as a long before it is narrowed to int. Three frames of 131 x 64 need a
    // sheet of 393 x 64.
    if (!Image::fits(width, frames[0].height()) || !sheet.create(static_cast<int>(width), frames[0].height())) {
        return Image();
    }
    for (size_t k = 0; k < frames.size(); ++k) sheet.paste(frames[k], static_cast<int>(k) * frames[0].width(), 0);
    return sheet;
}

bool cut_sheet(const Image& sheet, int count, std::vector<Image>& frames) {
    frames.clear();
    // The count is checked before the remainder, which keeps zero from being a divisor. A width of
    // 393 cuts into 3 frames of 131, but a count of 2 leaves 1 over and is refused.
    if (count < 1 || count > GROB_LIST_MAX_FRAMES || sheet.empty() || sheet.width() % count != 0) return false;
    const int width = sheet.width() / count;
    for (int k = 0; k < count; ++k) {
        Image frame = sheet.copy(Rect{k * width, 0, width, sheet.height()});
        if (frame.empty()) {
            frames.clear();
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}
