// Reading GIF files with giflib's record calls, frame by frame onto one canvas, so that a
// frame's size is checked before its memory is taken.
#include "formats/picture_decoders.h"
#include "formats/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/picture_rows.h"

namespace {

// Decodes a GIF held in memory into grey frames on one canvas. `open` checks the signature, starts
// giflib on the bytes and stops at the first image's description, which is enough for the size.
// `read_frames` then alternates between drawing an image, handing the canvas to the receiver,
// finding the next image and disposing of the one shown. The `Decoder` carries the canvas, the
// graphics control and giflib's handle through these steps. Reading only the first frame uses the
// same path, with a receiver that passes on rows and then stops.
constexpr char FORMAT[] = "GIF";

struct Memory {
    const uint8_t* bytes;
    size_t count;
    size_t at = 0;
};

// giflib's read callback. It hands over no more than is left: with 3 bytes remaining and 10 wanted
// it copies 3 and returns 3, and giflib takes the short count as a failed read.
int read_memory(GifFileType* gif, GifByteType* into, int wanted) {
    auto* m = static_cast<Memory*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(std::max(wanted, 0)), m->count - m->at);
    std::memcpy(into, m->bytes + m->at, n);
    m->at += n;
    return static_cast<int>(n);
}

struct Decoder {
    GifFileType* gif = nullptr;
    Memory memory;
    std::string* reason = nullptr;
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GreyCanvas canvas, saved;
    std::vector<GifPixelType> line;
    std::vector<uint16_t> palette;

    // Runs on every way out, so refusals and early returns need no clean-up of their own.
    ~Decoder() {
        if (gif != nullptr) DGifCloseFile(gif, nullptr);
        canvas.release();
        saved.release();
    }
    int16_t refuse(const char* text) {
        set_reason(reason, FORMAT, text);
        return GROB_REFUSED;
    }
    int16_t library_refusal() { return refuse(GifErrorString(gif->Error)); }
    bool at_end() const { return memory.at >= memory.count; }

    // Reads records up to the next image's description, keeping its graphics control. 0
    // with found set, 0 with found clear at the end, or a refusal.
    int16_t next_image(bool& found) {
        found = false;
        // A graphics control applies to the one image after it, so the previous frame's delay,
        // transparency and disposal must not carry over.
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        for (;;) {
            GifRecordType type;
            // Bytes that run out without a terminator count as the end of the file, so the frames
            // already read still stand.
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) return at_end() ? 0 : library_refusal();
            if (type == TERMINATE_RECORD_TYPE) return 0;
            if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif) == GIF_ERROR) return library_refusal();
                found = true;
                return 0;
            }
            if (type != EXTENSION_RECORD_TYPE) return refuse("an unknown record");
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return library_refusal();
            // The block's first byte is its length and the data follows it.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) DGifExtensionToGCB(block[0], block + 1, &control);
            // An extension's remaining sub-blocks must be read to the end, or the next record
            // would be looked for in the middle of them.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return library_refusal();
            }
        }
    }

    // Draws the image just described onto the canvas, clipped to it.
    int16_t draw_image() {
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || !picture_fits(d.Width, d.Height)) return refuse("a frame of no pixels or over the limits");
        // An image's own colour table goes before the file's shared one.
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        if (map == nullptr) return refuse("no colour table");
        palette.assign(256, 0);
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            const GifColorType& c = map->Colors[i];
            palette[i] = grey_of_rgb8(c.Red, c.Green, c.Blue);
        }
        int count = std::min(map->ColorCount, 256);
        line.resize(d.Width);
        static constexpr int START[] = {0, 4, 2, 1}, STEP[] = {8, 8, 4, 2};
        int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // Interlaced lines arrive in four passes: for 10 rows they are 0, 8, then 4, then 2,
            // 6, then 1, 3, 5, 7, 9.
            for (long y = d.Interlace ? START[pass] : 0; y < d.Height; y += d.Interlace ? STEP[pass] : 1) {
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return library_refusal();
                long canvas_y = d.Top + y;
                // Skips the drawing but not the reading: lines come in sequence from one
                // compressed stream, and in an interlaced image a later line may lie higher up.
                if (canvas_y >= canvas.height) continue;
                uint16_t* row = canvas.row(canvas_y);
                for (long x = 0; x < d.Width && d.Left + x < canvas.width; ++x) {
                    int index = line[x];
                    // A transparent pixel keeps what earlier frames left. `NO_TRANSPARENT_COLOR`
                    // is -1, which no index equals.
                    if (index == control.TransparentColor) continue;
                    row[d.Left + x] = index < count ? palette[index] : 0;
                }
            }
        }
        return 0;
    }

    // What the frame just shown leaves for the next, as its disposal says.
    void dispose(const GifImageDesc& d, int disposal) {
        if (disposal == DISPOSE_PREVIOUS && saved.pixels != nullptr) {
            std::memcpy(canvas.pixels, saved.pixels, static_cast<size_t>(canvas.width) * canvas.height * sizeof(uint16_t));
        } else if (disposal == DISPOSE_BACKGROUND) {
            // The background is taken as white, and the area is clipped because a later frame may
            // reach past the canvas.
            for (long y = d.Top; y < std::min<long>(d.Top + d.Height, canvas.height); ++y) {
                for (long x = d.Left; x < std::min<long>(d.Left + d.Width, canvas.width); ++x) canvas.row(y)[x] = GREY_WHITE;
            }
        }
    }
};

// Opens the bytes and reads up to the first image; the canvas's size then stands.
int16_t open(Decoder& d, const uint8_t* bytes, size_t count, ImageFacts& facts) {
    if (!is_gif_signature(bytes, count)) return d.refuse("no \"GIF87a\" or \"GIF89a\" at the start");
    d.memory = {bytes, count};
    int error = 0;
    // giflib keeps the address of `d.memory` for its reads, so the `Decoder` must stay where it is
    // until it is closed.
    d.gif = DGifOpen(&d.memory, read_memory, &error);
    if (d.gif == nullptr) return d.refuse(GifErrorString(error));
    bool found;
    if (int16_t refused = d.next_image(found); refused != 0) return refused;
    if (!found) return d.refuse("no image in the file");
    const GifImageDesc& i = d.gif->Image;
    // Grown to hold the first image: a screen 100 wide with an image 20 wide at 90 gives 110.
    // Later images are clipped to this size.
    facts.width = std::max<long>(d.gif->SWidth, long{i.Left} + i.Width);
    facts.height = std::max<long>(d.gif->SHeight, long{i.Top} + i.Height);
    if (!picture_fits(facts.width, facts.height)) return d.refuse("larger than 16,384 pixels a side or 64,000,000 in all");
    return 0;
}

int16_t read_frames(Decoder& d, const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver) {
    if (int16_t refused = open(d, bytes, count, facts); refused != 0) return refused;
    // The receiver learns the size and may decline before the canvas is allocated.
    if (int16_t answer = receiver.begin(receiver.context, facts); answer != 0) return answer;
    if (!d.canvas.allocate(facts.width, facts.height)) return IMAGE_NO_MEMORY;
    for (long index = 0;; ++index) {
        // Copied now because `next_image` overwrites both the description and the control before
        // `dispose` needs them.
        GifImageDesc shown = d.gif->Image;
        int disposal = d.control.DisposalMode;
        if (disposal == DISPOSE_PREVIOUS) {
            if (d.saved.pixels == nullptr && !d.saved.allocate(facts.width, facts.height)) return IMAGE_NO_MEMORY;
            // The snapshot must be taken before drawing, as it is what `dispose` puts back.
            std::memcpy(d.saved.pixels, d.canvas.pixels, static_cast<size_t>(facts.width) * facts.height * sizeof(uint16_t));
        }
        if (int16_t refused = d.draw_image(); refused != 0) return refused;
        // A receiver that stops ends the reading with 0; one that must tell a cancel apart keeps
        // its own flag.
        if (!receiver.frame(receiver.context, index, d.control.DelayTime, d.canvas.pixels)) return 0;
        if (index + 1 >= GIF_MAX_FRAMES) return 0;
        bool found;
        if (int16_t refused = d.next_image(found); refused != 0) return refused;
        if (!found) return 0;
        d.dispose(shown, disposal);
    }
}

// The first frame handed on as rows.
struct FirstFrame {
    const GreyRowReceiver* rows;
    long width = 0, height = 0;
    bool cancelled = false;
};

int16_t begin_first(void* context, const ImageFacts& facts) {
    auto& f = *static_cast<FirstFrame*>(context);
    f.width = facts.width;
    f.height = facts.height;
    return f.rows->begin(f.rows->context, facts);
}

bool first_frame(void* context, long, long, const uint16_t* grey) {
    auto& f = *static_cast<FirstFrame*>(context);
    for (long y = 0; y < f.height; ++y) {
        if (!hand_row(*f.rows, y, grey + static_cast<size_t>(y) * f.width, f.height)) {
            f.cancelled = true;
            break;
        }
    }
    // Always stops `read_frames` after one frame, so no later image is decoded.
    return false;
}

}  // namespace

int16_t decode_gif_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason) {
    Decoder d;
    d.reason = reason;
    if (receiver == nullptr) return open(d, bytes, count, facts);
    FirstFrame first{receiver};
    int16_t result = read_frames(d, bytes, count, facts, GreyFrameReceiver{&first, begin_first, first_frame});
    // Only a result of 0 becomes a cancel; a refusal or the receiver's own answer passes through
    // unchanged.
    return result == 0 && first.cancelled ? IMAGE_CANCELLED : result;
}

int16_t decode_gif_frames(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver,
                        std::string* reason) {
    Decoder d;
    d.reason = reason;
    return read_frames(d, bytes, count, facts, receiver);
}
