// The one reader of image files: the format told from the first bytes by the format table,
// then the header and the pixels read from the same stream by that format's reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "formats/image_rows.h"
#include "image/image.h"

// Reads the kind and the size a header states, from the stream's position (the start of
// a file). 0, GROB_REFUSED (no image of a kind read here, or over its kind's limits), or
// GROB_UNREADABLE (a read error). facts.kind is set even when the header is refused.
int16_t read_image_facts(FILE* file, ImageFacts& facts);

// Reads the whole image from the stream's position into the receiver: its begin with the
// facts, then every row. 0, a result of image_rows.h, or the receiver's own answer.
int16_t read_image_rows(FILE* file, ImageFacts& facts, const GreyRowReceiver& receiver);

struct ImageReadOptions {
    // The part kept is the top-left one that fits this box and an Image's limits.
    long box_width = Image::MAX_SIDE;
    long box_height = Image::MAX_SIDE;
    // Set: an image larger than an Image holds is refused with IMAGE_TOO_LARGE before its
    // pixels are decoded, instead of giving its top-left part.
    bool whole = false;
    const ReadProgress* progress = nullptr;  // none when null
};

// The size of the part read_image keeps of an image of the facts' size: at most the box,
// and cut in height to fit an Image's limits. 0 x 0 for an image of no pixels.
void image_part_size(const ImageFacts& facts, const ImageReadOptions& options, long& width, long& height);

// Reads an image into a one-bit Image (a pixel darker than half is set), only its part
// (the whole file is decoded and looked at all the same). 0 with the image (an empty one
// for a file of no pixels), else a result of image_rows.h and the image left empty; the
// facts are those of the header even then (the size of an image too large, for instance).
int16_t read_image(FILE* file, Image& image, ImageFacts& facts, const ImageReadOptions& options = {});

// The same from bytes in memory, such as a file received whole.
int16_t read_image_bytes(const void* bytes, size_t count, Image& image, ImageFacts& facts,
                         const ImageReadOptions& options = {});
