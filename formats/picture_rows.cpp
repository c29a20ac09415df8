// The picture decoders' shared pieces: the grey canvas, rows handed on, the reason kept.
#include "formats/picture_rows.h"

#include <algorithm>

bool GreyCanvas::allocate(long w, long h) {
    release();
    size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    pixels = static_cast<uint16_t*>(std::malloc(std::max<size_t>(count, 1) * sizeof(uint16_t)));
    if (pixels == nullptr) return false;
    width = w;
    height = h;
    std::fill(pixels, pixels + count, static_cast<uint16_t>(GREY_WHITE));
    return true;
}

void GreyCanvas::release() {
    std::free(pixels);
    pixels = nullptr;
    width = height = 0;
}

bool hand_row(const GreyRowReceiver& receiver, long y, const uint16_t* grey, long total) {
    receiver.row(receiver.context, y, grey);
    const ReadProgress* progress = receiver.progress;
    return progress == nullptr || progress->step(progress->context, y + 1, total);
}

int16_t hand_canvas(const GreyRowReceiver& receiver, GreyCanvas& canvas) {
    for (long y = 0; y < canvas.height; ++y) {
        if (!hand_row(receiver, y, canvas.row(y), canvas.height)) return IMAGE_CANCELLED;
    }
    return 0;
}

void set_reason(std::string* reason, const char* format, const char* text) {
    if (reason == nullptr) return;
    constexpr size_t MOST = 160;
    if (text == nullptr || text[0] == '\0') text = "the file is broken";
    reason->assign(format);
    reason->append(": ");
    for (const char* p = text; *p != '\0' && reason->size() < MOST; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c >= 0x20 && c < 0x7F) reason->push_back(static_cast<char>(c));
    }
    while (!reason->empty() && (reason->back() == ' ' || reason->back() == '.')) reason->pop_back();
}
