// Reading and writing PNG files with libpng, within user limits that keep a lying header cheap.
#include "formats/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int CHUNK_CACHE_MAX = 128;
// The chunk of an animated PNG (APNG), before its first frame; its other frames libpng does not read.
constexpr png_byte ANIMATION_CHUNK[5] = "acTL";
constexpr png_alloc_size_t CHUNK_MALLOC_MAX = 1 << 20;
// Rec. 709 weights in 16-bit fixed point; they sum to 65536, so a grey pixel keeps its value.
constexpr uint64_t WEIGHT_RED = 13933, WEIGHT_GREEN = 46871, WEIGHT_BLUE = 4732;

// libpng's messages are not shown: a file it refuses gets the reader's result instead.
void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

png_structp new_reader() {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return nullptr;
    png_set_user_limits(png, PNG_MAX_SIDE, PNG_MAX_SIDE);
    png_set_chunk_cache_max(png, CHUNK_CACHE_MAX);
    png_set_chunk_malloc_max(png, CHUNK_MALLOC_MAX);
    // Only the chunks that make the picture are looked at; text, profiles and the rest are
    // skipped, but for the one that says the file is animated.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, ANIMATION_CHUNK, 1);
    return png;
}

// What a PNG holds beyond one bit a pixel, from the chunks before its pixels: nothing for
// one-bit grey (or a palette of black and white alone) with no transparency and one frame.
const char* beyond_one_bit(png_structp png, png_infop info) {
    png_unknown_chunkp chunks = nullptr;
    int count = png_get_unknown_chunks(png, info, &chunks);
    for (int i = 0; i < count; ++i)
        if (std::memcmp(chunks[i].name, ANIMATION_CHUNK, 4) == 0) return "more than one frame";
    int type = png_get_color_type(png, info);
    if ((type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0) return "transparency";
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int entries = 0;
        png_get_PLTE(png, info, &palette, &entries);
        const char* beyond = nullptr;
        for (int i = 0; i < entries; ++i) {
            const png_color& c = palette[i];
            if (c.red != c.green || c.green != c.blue) return "colour";
            if (c.red != 0 && c.red != 255) beyond = "grey";
        }
        return beyond;
    }
    if ((type & PNG_COLOR_MASK_COLOR) != 0) return "colour";
    return png_get_bit_depth(png, info) == 1 ? nullptr : "grey";
}

uint32_t sample(const png_byte* p, int depth) { return depth == 16 ? (p[0] << 8 | p[1]) : p[0] * 257u; }

// One row of 1 to 4 channels of 8 or 16 bits (grey, grey and alpha, RGB, RGBA) as grey.
void row_to_grey(const png_byte* row, int width, int channels, int depth, uint16_t* grey) {
    int step = depth == 16 ? 2 : 1;
    bool has_alpha = channels == 2 || channels == 4;
    for (int x = 0; x < width; ++x) {
        const png_byte* p = row + x * channels * step;
        uint64_t value;
        if (channels <= 2) {
            value = sample(p, depth);
        } else {
            value = (WEIGHT_RED * sample(p, depth) + WEIGHT_GREEN * sample(p + step, depth) +
                     WEIGHT_BLUE * sample(p + 2 * step, depth) + 32768) >> 16;
        }
        if (has_alpha) {
            uint64_t alpha = sample(p + (channels - 1) * step, depth);
            value = (value * alpha + GREY_WHITE * (GREY_WHITE - alpha) + GREY_WHITE / 2) / GREY_WHITE;
        }
        grey[x] = static_cast<uint16_t>(value);
    }
}

bool sniff_png(const uint8_t* first, size_t count) {
    return count >= PNG_SIGNATURE_BYTES && is_png_signature(first);
}

// A one-bit grey PNG, each pixel scale x scale. libpng leaves a call by longjmp on an error,
// so each call that reaches it sets its own return point and holds no object with a
// destructor; after an error the writer takes no more rows.
class PngWriter final : public RowWriter {
public:
    ~PngWriter() override {
        std::free(row_);
        png_destroy_write_struct(&png_, &info_);
    }

    // Writes the header: false when the file cannot be begun.
    bool start(FILE* out, png_uint_32 width, png_uint_32 height, int scale) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
        if (png_ == nullptr) return false;
        info_ = png_create_info_struct(png_);
        width_ = width * scale;
        scale_ = scale;
        row_bytes_ = (width_ + 7) / 8;
        row_ = static_cast<png_byte*>(std::malloc(row_bytes_));
        if (info_ == nullptr || row_ == nullptr || setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, out);
        png_set_IHDR(png_, info_, width_, height * scale, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        return true;
    }

    void row(const uint8_t* bits) override {
        if (failed_) return;
        // A one bit is white: the calculator's dark dots on its light screen.
        if (scale_ == 1) {
            for (size_t i = 0; i < row_bytes_; ++i) row_[i] = static_cast<png_byte>(~bits[i]);
            if (width_ % 8 != 0) row_[row_bytes_ - 1] |= static_cast<png_byte>(0xFF >> (width_ % 8));
        } else {
            std::memset(row_, 0xFF, row_bytes_);
            for (png_uint_32 x = 0; x < width_; ++x) {
                png_uint_32 source = x / scale_;
                if ((bits[source >> 3] >> (7 - (source & 7))) & 1) row_[x / 8] &= ~(0x80 >> (x % 8));
            }
        }
        if (setjmp(png_jmpbuf(png_))) {
            failed_ = true;
            return;
        }
        for (int i = 0; i < scale_; ++i) png_write_row(png_, row_);
    }

    bool finish() override {
        if (failed_ || setjmp(png_jmpbuf(png_))) return false;
        png_write_end(png_, nullptr);
        return true;
    }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_byte* row_ = nullptr;
    png_uint_32 width_ = 0;
    size_t row_bytes_ = 0;
    int scale_ = 1;
    bool failed_ = false;
};

std::unique_ptr<RowWriter> start_png(FILE* out, long width, long height, const WriteOptions& options) {
    // A PNG holds at least one pixel.
    if (width <= 0 || height <= 0 || options.scale < 1) return nullptr;
    std::unique_ptr<PngWriter> writer(new (std::nothrow) PngWriter);
    if (writer == nullptr ||
        !writer->start(out, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.scale)) {
        return nullptr;
    }
    return writer;
}

}  // namespace

// No object with a destructor lives in here, as libpng leaves by longjmp on an error.
int16_t read_png(FILE* file, ImageFacts& facts, const GreyRowReceiver* receiver) {
    png_structp png = new_reader();
    if (png == nullptr) return GROB_UNREADABLE;
    png_infop info = png_create_info_struct(png);
    png_byte* volatile row = nullptr;
    uint16_t* volatile grey = nullptr;
    uint16_t* volatile whole = nullptr;
    volatile int16_t failure = GROB_REFUSED;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        std::free(row);
        std::free(grey);
        std::free(whole);
        png_destroy_read_struct(&png, &info, nullptr);
        return failure;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (uint64_t{width} * height > PNG_MAX_PIXELS) png_error(png, "too many pixels");
    facts.kind = ImageKind::Png;
    facts.width = width;
    facts.height = height;
    facts.beyond_one_bit = beyond_one_bit(png, info);
    if (receiver == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    if (int16_t answer = receiver->begin(receiver->context, facts); answer != 0) {
        failure = answer;
        png_error(png, "refused");
    }
    bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    // A one-bit grey file with no transparent colour is handed on as its bits, where the
    // receiver takes them.
    bool as_bits = receiver->bits != nullptr && !interlaced && png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY &&
                   png_get_bit_depth(png, info) == 1 && png_get_valid(png, info, PNG_INFO_tRNS) == 0;
    if (!as_bits) png_set_expand(png);  // palette to RGB, grey under 8 bits to 8, a transparent colour to alpha
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info), depth = png_get_bit_depth(png, info);
    row = static_cast<png_byte*>(std::malloc(png_get_rowbytes(png, info)));
    grey = static_cast<uint16_t*>(std::malloc(width * sizeof(uint16_t)));
    if (row == nullptr || grey == nullptr) {
        failure = IMAGE_NO_MEMORY;
        png_error(png, "no memory");
    }
    const ReadProgress* progress = receiver->progress;
    long rows_done = 0, rows_total = 0;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        if (!interlaced) rows_total = height;
        else if (PNG_PASS_COLS(width, pass) != 0) rows_total += PNG_PASS_ROWS(height, pass);
    }
    auto step = [&] {
        if (progress != nullptr && !progress->step(progress->context, ++rows_done, rows_total)) {
            failure = IMAGE_CANCELLED;
            png_error(png, "cancelled");
        }
    };
    if (as_bits) {
        size_t row_bytes = png_get_rowbytes(png, info);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
            for (size_t i = 0; i < row_bytes; ++i) row[i] = static_cast<png_byte>(~row[i]);  // a 0 is black
            clear_row_tail(row, width);
            receiver->bits(receiver->context, static_cast<long>(y), row);
            step();
        }
    } else if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
            row_to_grey(row, static_cast<int>(width), channels, depth, grey);
            receiver->row(receiver->context, static_cast<long>(y), grey);
            step();
        }
    } else {
        // The seven passes are sub-images; their grey pixels are put in place here, so
        // the whole picture is kept as grey rather than in the file's own pixel format.
        whole = static_cast<uint16_t*>(std::malloc(uint64_t{width} * height * sizeof(uint16_t)));
        if (whole == nullptr) {
            failure = IMAGE_NO_MEMORY;
            png_error(png, "no memory");
        }
        for (int pass = 0; pass < 7; ++pass) {
            png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0) continue;
            for (png_uint_32 i = 0; i < rows; ++i) {
                png_read_row(png, row, nullptr);
                row_to_grey(row, static_cast<int>(columns), channels, depth, grey);
                uint16_t* target = whole + uint64_t{PNG_ROW_FROM_PASS_ROW(i, pass)} * width;
                for (png_uint_32 j = 0; j < columns; ++j) target[PNG_COL_FROM_PASS_COL(j, pass)] = grey[j];
                step();
            }
        }
        for (png_uint_32 y = 0; y < height; ++y) receiver->row(receiver->context, static_cast<long>(y), whole + uint64_t{y} * width);
    }
    png_read_end(png, nullptr);
    std::free(row);
    std::free(grey);
    std::free(whole);
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
}

bool is_png_signature(const uint8_t bytes[PNG_SIGNATURE_BYTES]) {
    return png_sig_cmp(const_cast<png_bytep>(bytes), 0, PNG_SIGNATURE_BYTES) == 0;
}

const ImageFormat PNG_FORMAT = {
    .kind = ImageKind::Png,
    .name = "a PNG",
    .variant = nullptr,
    .extensions = {".PNG"},
    .sniff = sniff_png,
    .read = read_png,
    .write = start_png,
    .options = WRITE_SCALE,
    .grob = false,
    .sendable = false,
};

bool encode_png(const Image& image, Rect area, int scale, std::vector<uint8_t>& bytes) {
    std::string made;
    WriteOptions options;
    options.scale = scale;
    if (area.empty() || !image_area_bytes(PNG_FORMAT, image, area, options, made)) return false;
    bytes.assign(made.begin(), made.end());
    return true;
}
