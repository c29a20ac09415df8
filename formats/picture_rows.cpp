// The picture decoders' shared pieces: the grey canvas, rows handed on, the reason kept.
#include "formats/picture_rows.h"

#include <algorithm>

// Width and height are set after the allocation succeeds, so a failed canvas has no rows for
// hand_canvas to hand on. At least one value is requested, so null means out of memory even for an
// empty canvas. It starts white, which is what pixels left undrawn show.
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

// Leaves an empty canvas, so releasing twice or allocating again afterwards is fine.
void GreyCanvas::release() {
    std::free(pixels);
    pixels = nullptr;
    width = height = 0;
}

// The row is delivered before the progress step is asked, so false means stop after this row, not
// that it was lost. The step gets rows done, not the index: the last of 64 reports 64 of 64.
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

// Turns a message into one short line of printable ASCII; a missing or empty text gets a general
// one.
void set_reason(std::string* reason, const char* format, const char* text) {
    if (reason == nullptr) return;
    constexpr size_t MOST = 160;
    if (text == nullptr || text[0] == '\0') text = "the file is broken";
    reason->assign(format);
    reason->append(": ");
    // The limit counts the prefix too: "cannot read JPEG pictures: " takes 27 of the 160
    // characters and leaves 133.
    for (const char* p = text; *p != '\0' && reason->size() < MOST; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c >= 0x20 && c < 0x7F) reason->push_back(static_cast<char>(c));
    }
    while (!reason->empty() && (reason->back() == ' ' || reason->back() == '.')) reason->pop_back();
}

namespace {

// A file's bytes in one block of malloc's, grown as it is read.
struct FileBytes {
    uint8_t* data = nullptr;
    // The first size bytes are read data; the rest up to capacity is room not yet filled.
    size_t size = 0, capacity = 0;
    ~FileBytes() { std::free(data); }
};

// Reads up to `most` more bytes of the stream onto the end: 0, GROB_UNREADABLE or IMAGE_NO_MEMORY.
int16_t read_more(FILE* file, FileBytes& bytes, size_t most) {
    constexpr size_t STEP = 1 << 16;
    while (most > 0) {
        size_t wanted = std::min(STEP, most);
        if (bytes.capacity - bytes.size < wanted) {
            // At least doubling keeps the copying in proportion to the file: the block grows from
            // 64 KB to 128 KB to 256 KB. If realloc fails, the old block is still held by bytes
            // and freed by its destructor.
            size_t grown = std::max(bytes.size + wanted, bytes.capacity * 2);
            auto* larger = static_cast<uint8_t*>(std::realloc(bytes.data, grown));
            if (larger == nullptr) return IMAGE_NO_MEMORY;
            bytes.data = larger;
            bytes.capacity = grown;
        }
        size_t got = std::fread(bytes.data + bytes.size, 1, wanted, file);
        bytes.size += got;
        most -= got;
        // A short read means the end or an error, and ferror tells which; the end is a success.
        if (got < wanted) return std::ferror(file) ? GROB_UNREADABLE : 0;
    }
    return 0;
}

}  // namespace

int16_t read_picture_stream(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver, PictureDecoder decoder,
                            const char* format) {
    constexpr size_t FACTS_PREFIX = 256 << 10;
    FileBytes bytes;
    // One byte more than the limit is asked for, so that a file too large shows by its size
    // without being read to its end.
    int16_t failure = read_more(file, bytes, receiver == nullptr ? FACTS_PREFIX : PICTURE_MAX_FILE_BYTES + 1);
    if (failure != 0) return failure;
    // A full prefix means that the file may go on. The facts are tried from it alone, with no
    // reason kept, since a failure may come just from the cut; then the rest is read and the
    // decoder runs again on everything. A shorter file is already whole and goes straight to the
    // last call.
    if (receiver == nullptr && bytes.size == FACTS_PREFIX) {
        if (decoder(bytes.data, bytes.size, facts, nullptr, nullptr) == 0) return 0;
        if ((failure = read_more(file, bytes, PICTURE_MAX_FILE_BYTES + 1 - FACTS_PREFIX)) != 0) return failure;
    }
    if (bytes.size > PICTURE_MAX_FILE_BYTES) {
        set_reason(&facts.reason, format, "the file is larger than 768 MB");
        return GROB_REFUSED;
    }
    return decoder(bytes.data, bytes.size, facts, receiver, &facts.reason);
}
