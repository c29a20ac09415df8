// A picture being imported: decoded once and kept as grey, reduced once for each target
// size and fit, and made one bit again for each choice of method and tone, so that a
// preview follows every change at once. The defaults make what `--convert PICTURE OUT
// --fit 131x64 --dither` makes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/dither.h"
#include "formats/grey_image.h"
#include "image/image.h"

// The sizes the import goes round: the HP 48's screen, the HP 49/50's, the page's, and
// the picture's own (within an image's limits, shrunk to fit them otherwise).
enum class ImportTarget { Hp48Screen, Hp49Screen, PageSize, OwnSize };

struct ImportChoices {
    ImportTarget target = ImportTarget::Hp48Screen;
    bool fill = false;  // fill the target (its middle cut out) rather than fit inside it
    // Floyd-Steinberg at 50 % brightness and 100 % contrast. Of the threshold and the
    // brightness only the method's own is used: the threshold's for the threshold, the
    // brightness for the others.
    ToneOptions tone;
};

class PictureImport {
public:
    PictureImport() = default;
    PictureImport(const PictureImport&) = delete;
    PictureImport& operator=(const PictureImport&) = delete;
    ~PictureImport();

    // Decodes the whole picture from the stream's start as grey, with the progress step
    // told: 0, or a reader result (facts then say what the header said and why a reader
    // refused it).
    int16_t read(FILE* file, ImageFacts& facts, const ReadProgress* progress = nullptr);

    // The same from a file's bytes in memory (a picture on the clipboard).
    int16_t read_bytes(const void* bytes, size_t count, ImageFacts& facts);

    // Takes grey rows already decoded (width x height values): false when out of memory.
    bool take(const uint16_t* grey, long width, long height);

    long width() const { return width_; }
    long height() const { return height_; }
    const uint16_t* grey() const { return grey_; }

    // Frames after the first (an animation's), each width x height grey values: kept
    // beside the picture, which is the first frame. False when out of memory.
    bool add_frame(const uint16_t* grey);
    size_t frame_count() const { return 1 + later_frames_.size(); }

    // The one-bit result of the choices for each frame, the first one's as render gives it:
    // 0, or a result of render.
    int16_t render_frames(const ImportChoices& choices, int page_width, int page_height, std::vector<Image>& results);

    // The size a target names, and the box of a result of it (the page's size given for
    // PageSize).
    void target_box(ImportTarget target, int page_width, int page_height, long& box_width, long& box_height) const;

    // The one-bit result of the choices: 0, IMAGE_NO_MEMORY, or IMAGE_TOO_LARGE. The grey
    // is reduced again only when the target's box or the fit changed since the last call.
    int16_t render(const ImportChoices& choices, int page_width, int page_height, Image& result);

    // What the result's title says: "Floyd-Steinberg, 85 x 64 (fit 131 x 64), brightness
    // 50 %, contrast 100 %" (the threshold's level for the threshold; ", inverted" after).
    static std::string describe(const ImportChoices& choices, long box_width, long box_height, int result_width,
                                int result_height);

private:
    uint16_t* grey_ = nullptr;
    long width_ = 0, height_ = 0;
    std::vector<uint16_t*> later_frames_;
    GreyImage reduced_;
    long reduced_box_width_ = -1, reduced_box_height_ = -1;
    bool reduced_fill_ = false;
};

// Whether a picture's grey is only black and white: such a one opens without an import.
bool grey_is_one_bit(const uint16_t* grey, size_t count);
