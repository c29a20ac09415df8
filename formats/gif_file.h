// GIF files through giflib: the first frame as rows, or every frame as it shows, each
// drawn over the ones before as the file's disposal says.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/image_format.h"
#include "formats/image_rows.h"
#include "formats/picture_rows.h"

// The most frames read from one file.
constexpr long GIF_MAX_FRAMES = 4096;

// The format table's row, read only.
extern const ImageFormat GIF_FORMAT;

// True when the first bytes are "GIF87a" or "GIF89a".
inline bool is_gif_signature(const uint8_t* bytes, size_t count) {
    return count >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0);
}

// Reads the first frame of a GIF from bytes: the facts (the canvas's size, grown to hold
// the first frame), then (with a receiver) its rows as grey. 0, GROB_REFUSED with giflib's
// reason or ours (cut short, no colour table, over the picture limits), the receiver's own
// answer, IMAGE_NO_MEMORY, or IMAGE_CANCELLED.
// The decoder is the picture module's, opened on the first read; without it GROB_REFUSED
// with "cannot read GIF pictures: " and why.
int16_t read_gif_bytes(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyRowReceiver* receiver,
                       std::string* reason = nullptr);

// Reads every frame (at most GIF_MAX_FRAMES): 0 (also when the frames end early, after
// the first, at the end of the bytes), or a result as above.
int16_t read_gif_frames(const uint8_t* bytes, size_t count, ImageFacts& facts, const GreyFrameReceiver& receiver,
                        std::string* reason = nullptr);
