// What one image format is: the shape of a row of the format table (format_table.h), and
// the writing of an image, or a rectangle of one, through a row's writer. Each row lives
// with its codec.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/image_rows.h"
#include "image/image.h"

// How many of a file's first bytes a row's sniff is shown (fewer when the file is shorter).
constexpr size_t FORMAT_SNIFF_BYTES = 16;

// The options a writer may be given; a row takes those its `options` names, and the rest
// stay at their defaults for it. (A format's own choices, such as a bit layout, go here.)
// Which calculator a binary object's header names: the HP 48 series, or the HP 49G, 49g+,
// 48gII and 50g, which take an object only under their own header.
enum class CalculatorModel { Hp48, Hp49 };

// How a C array's bytes hold the pixels. A set pixel is a 1 bit; bits past the image are 0.
enum class CArrayLayout {
    RowsMsbFirst,  // rows of (width + 7) / 8 bytes, the leftmost pixel in bit 7 (Adafruit GFX's drawBitmap)
    RowsLsbFirst,  // the same with the leftmost pixel in bit 0 (XBM, u8g2's drawXBM)
    Pages,         // pages of 8 rows, a byte a column, the top pixel in bit 0 (an SSD1306's buffer)
};

struct WriteOptions {
    int scale = 1;  // each pixel written as scale x scale
    CalculatorModel model = CalculatorModel::Hp48;
    CArrayLayout layout = CArrayLayout::RowsMsbFirst;
    // The file's name, which text in a programming language takes its identifier from
    // (nullptr: "image").
    const char* file_name = nullptr;
};
enum WriteOption : uint32_t {
    WRITE_SCALE = 1u << 0,
    WRITE_MODEL = 1u << 1,
    WRITE_LAYOUT = 1u << 2,
};

// A file being written a row at a time, top first. A row is the image's width in pixels,
// eight to a byte, the leftmost the top bit of the first byte (as an Image's rows), the bits
// past the width clear.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    virtual void row(const uint8_t* bits) = 0;
    // After the last row: true when the whole file was made.
    virtual bool finish() = 0;
};

struct ImageFormat {
    ImageKind kind;
    // The format in words, as the help and messages name it ("a PNG").
    const char* name;
    // The word that tells it from another format of the same extension ("text", "binary"),
    // or nullptr.
    const char* variant;
    // The names its files end in, in any letter case, the one it is saved under first;
    // nullptr after the last. Listings show the files of every format read.
    const char* extensions[6];
    // True when a file's first bytes are of this format. nullptr: the format of any file no
    // other row takes (its own reader then decides), or of one never told from its bytes.
    bool (*sniff)(const uint8_t* first, size_t count);
    // Reads a file from its start: the facts of its header, then (with a receiver) its
    // rows, handed to the receiver's begin and row. 0, a result of image_rows.h, or the
    // receiver's own answer. nullptr: a format only written.
    int16_t (*read)(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver);
    // Starts a file of width x height pixels on the stream (opened "wb"), or nullptr when
    // no such file can be made (a size the format cannot hold, no memory). nullptr: a
    // format only read.
    std::unique_ptr<RowWriter> (*write)(FILE* out, long width, long height, const WriteOptions& options);
    uint32_t options;  // the WriteOptions its writer takes
    bool grob;         // one of the calculator's own forms of a graphics object
    bool sendable;     // the calculator takes the file as it is: a send carries its bytes
    bool text = false;  // its files are text, as the desktop's clipboard carries
};

// A writer for a format made from the whole image at once: it gathers the rows into an image
// (of no pixels for a side of 0), and at finish hands it with the options to encode, which
// writes the file to the stream. nullptr when the image's memory cannot be had.
using WholeImageEncoder = bool (*)(FILE* out, const Image& image, const WriteOptions& options);
std::unique_ptr<RowWriter> start_whole_image_writer(FILE* out, long width, long height, const WriteOptions& options,
                                                    WholeImageEncoder encode);

// Writes the area of the image (pixels outside the image clear; a side below 0 taken as
// 0) in the format to the stream: true when the whole file was made.
bool write_image_area(const ImageFormat& format, FILE* out, const Image& image, Rect area,
                      const WriteOptions& options = {});

// The same file as bytes in memory: true with the bytes, false (and none) when it cannot
// be made or the memory cannot be had.
bool image_area_bytes(const ImageFormat& format, const Image& image, Rect area, const WriteOptions& options,
                      std::string& bytes);

// The pixels of row r of the area, packed as a RowWriter takes them, into (width + 7) / 8
// bytes.
void area_row_bits(const Image& image, Rect area, int r, uint8_t* bits);
