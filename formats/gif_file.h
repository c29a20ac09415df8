// GIF files through giflib: the first frame as rows, or every frame as it shows, each
// drawn over the ones before as the file's disposal says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"

// The most frames read from one file.
constexpr long GIF_MAX_FRAMES = 4096;

// The format table's row, read only.
extern const ImageFormat GIF_FORMAT;

// True when the first bytes are "GIF87a" or "GIF89a".
bool is_gif_signature(const uint8_t* bytes, size_t count);

// Where the frames go: begin gets the facts (the canvas's size) before any frame and
// answers 0 to go on, or the result the read ends with; frame gets each frame in order as
// the whole canvas shown then (width x height grey values, row by row, transparent pixels
// white) and its delay, and answers false when it wants no more.
struct GreyFrameReceiver {
    void* context;
    int16_t (*begin)(void* context, const ImageFacts& facts);
    bool (*frame)(void* context, long index, long delay_centiseconds, const uint16_t* grey);
};

// Reads the first frame of a GIF from bytes: the facts (the canvas's size, grown to hold
// the first frame), then (with a receiver) its rows as grey. 0, GROB_REFUSED with giflib's
// reason or ours (cut short, no colour table, over the picture limits), the receiver's own
// answer, IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
int16_t read_gif_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason = nullptr);

// Reads every frame (at most GIF_MAX_FRAMES): 0 (also when the frames end early, after
// the first, at the end of the bytes), or a result as above.
int16_t read_gif_frames(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver,
                        std::string* reason = nullptr);
