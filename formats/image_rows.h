// What every image codec shares: the results of a read, the kinds of file, the size a
// header states, and the rows of grey a decoder hands on, with progress and stop as calls.
#pragma once
#include <cstdint>
#include <string>

// Results of a read besides 0: there is no such file, it is no image of a kind read here
// (or broken, or over the limits), it exists and cannot be read (no permission, a read
// error), the progress call stopped it, its memory could not be had, it is larger than
// the reader was asked to take (an Image's limits, for the document and the converter), or
// it holds no pixels (a side of 0), which no image does.
constexpr int16_t GROB_NOT_OPENED = -1;
constexpr int16_t GROB_REFUSED = -2;
constexpr int16_t GROB_UNREADABLE = -3;
constexpr int16_t IMAGE_CANCELLED = -4;
constexpr int16_t IMAGE_NO_MEMORY = -5;
constexpr int16_t IMAGE_TOO_LARGE = -6;
constexpr int16_t IMAGE_NO_PIXELS = -7;

// The format a file holds: one kind for each row of the format table (format_table.h),
// which says how each is told from a file's first bytes.
enum class ImageKind { TextGrob, BinaryGrob, Png, Jpeg, Gif, Bmp, Webp, Tiff, Netpbm, GrobProgram, Xbm, Pbm, CArray };

// The kind and the size a header states (a PNG's may be larger than any Image), and why a
// reader that says so refused the file (one line that names the format; empty when the
// reader gives no reason of its own).
struct ImageFacts {
    ImageKind kind = ImageKind::TextGrob;
    long width = 0;
    long height = 0;
    std::string reason;
    // What the file holds beyond one bit a pixel, which a one-bit save over it would drop,
    // in a word or two ("colour", "grey", "transparency", "more than one frame"); nullptr for
    // nothing (the calculator's GROBs, a one-bit PNG or PBM). A reader that does not tell
    // leaves the default.
    const char* beyond_one_bit = "more than one bit a pixel";
};

// Grey values run from 0 (black) to GREY_WHITE; a pixel darker than half is a set one.
constexpr uint32_t GREY_WHITE = 65535;
inline bool grey_is_set(uint16_t grey) { return grey * 2u < GREY_WHITE; }

// Told after each decoded row of a PNG how far a read has come (rows done of total);
// returning false stops the read with IMAGE_CANCELLED. A GROB is read at once, untold.
struct ReadProgress {
    void* context;
    bool (*step)(void* context, long done, long total);
};

// Where the rows of an image go: begin gets the facts before any row and answers 0 to go
// on, or the result the read ends with (GROB_REFUSED, IMAGE_NO_MEMORY, a result of its
// own); then row gets each row top first, width values of grey (alpha composited over
// white, a GROB's pixels as 0 or GREY_WHITE). A receiver that also has bits gets the rows of
// a one-bit file (a GROB, a one-bit grey PNG) there instead, as they are: width pixels eight
// to a byte, the leftmost the top bit, a set (black) pixel a 1, the bits past the width 0.
struct GreyRowReceiver {
    void* context;
    int16_t (*begin)(void* context, const ImageFacts& facts);
    void (*row)(void* context, long y, const uint16_t* grey);
    const ReadProgress* progress = nullptr;  // none when null
    void (*bits)(void* context, long y, const uint8_t* bits) = nullptr;
};

// The bytes a row of width pixels takes, eight to a byte.
inline long bit_row_bytes(long width) { return (width + 7) / 8; }

// Clears the bits past the width in a row's last byte.
inline void clear_row_tail(uint8_t* bits, long width) {
    if (width % 8 != 0) bits[width / 8] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
}
