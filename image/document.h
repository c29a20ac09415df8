// The document: the frames of one size that the editor works on, the one of them shown, and
// the part of the shown frame changed since undo last looked, so that a step keeps only that
// rectangle (or the change of frames: one inserted, one removed, another shown). A page is
// one bit or grey: a grey frame is held as its planes stacked in one image (image/
// grey_planes.h), and the document's size is the grey image's.
#pragma once
#include <vector>

#include "image/image.h"

// A change of the document's frames since undo last looked.
struct FrameChange {
    enum class Kind { None, Inserted, Removed, Shown };
    Kind kind = Kind::None;
    int index = 0;     // the frame inserted or removed
    int previous = 0;  // the frame shown before
    Image removed;     // the frame removed
};

class Document {
public:
    // The size the editor starts with and that a smaller loaded image is shown in.
    static constexpr int DEFAULT_WIDTH = 159;
    static constexpr int DEFAULT_HEIGHT = 93;
    // Frames a document holds at most.
    static constexpr int MAX_FRAMES = 256;

    Document() { frames_.emplace_back(); }

    // The frame shown: what is drawn on, filled, pasted and saved as one image (a grey
    // frame's planes stacked, so its height is height() x planes()).
    const Image& image() const { return frames_[current_]; }
    int width() const { return image().width(); }
    int height() const { return image().height() / planes_; }
    Rect bounds() const { return Rect{0, 0, width(), height()}; }
    // Whether the pixel is set: of a level other than 0 in a grey page.
    bool get(int x, int y) const { return level(x, y) != 0; }

    // One plane for one bit, 2 or 3 for grey in 4 or 8 levels.
    int planes() const { return planes_; }
    int levels() const { return 1 << planes_; }
    bool grey() const { return planes_ > 1; }
    // The level of a pixel of the frame shown or of another (0 or 1 in one bit); 0 outside.
    int level(int x, int y) const { return frame_level(current_, x, y); }
    int frame_level(int index, int x, int y) const;
    // The level that set pixels are painted in: the highest unless chosen (always 1 in one bit).
    int pen_level() const { return pen_level_; }
    // Takes a level of the page's as the pen's. False for one it has not.
    bool set_pen_level(int level);

    int frame_count() const { return static_cast<int>(frames_.size()); }
    int current_frame() const { return current_; }
    const Image& frame(int index) const { return frames_[index]; }
    const std::vector<Image>& frames() const { return frames_; }

    // The changes below are cut at the frame's edges and noted for undo. A set pixel is
    // painted in the pen's level, a clear one in level 0; a pasted one-bit image's set
    // pixels are the pen's level too, and Xor turns level 0 to the pen's and any other to 0.
    void set(int x, int y, bool on);
    void set_level(int x, int y, int level);
    void fill(Rect area, bool on);
    void paste(const Image& source, int x, int y, PasteMode mode);

    // The rectangle (cut at the edges) as a one-bit image: set where the level is not 0.
    Image copy_bits(Rect area) const;
    // The rectangle (cut at the edges) of each plane, stacked as the frame is: what a GROB
    // of that part of the page holds. The same as copy_bits in one bit.
    Image copy_stacked(Rect area) const;
    // A one-bit image of the shown frame's size, set where the pixel has the level.
    Image level_mask(int level) const;

    // Makes every frame one bit or grey of that many planes. Stacked takes each frame as
    // the new planes stacked, so the height is divided by them (refused when it does not
    // divide); otherwise each pixel's level is carried over: set pixels become the highest
    // level, and a grey level becomes set where it is at least half the highest (between
    // grey levels, the nearest shade). False (unchanged) when the planes are those of now,
    // the result does not fit or its memory cannot be had.
    bool set_planes(int planes, bool stacked);

    // Puts a whole new image in place (a load, a new size) as the only frame. An empty one is
    // refused.
    bool replace(Image&& image);
    // Puts frames of one size in place, the first shown. Refused (unchanged) when there are
    // none, more than MAX_FRAMES, an empty one or two of different sizes.
    bool replace_frames(std::vector<Image>&& frames);
    // The same for grey frames, each holding that many planes stacked (one bit for 1);
    // refused too when the planes are not 1 to 3 or a frame's height does not divide by them.
    bool replace_frames(std::vector<Image>&& frames, int planes);

    // Changes the size of every frame keeping the top-left pixels. False (unchanged) when it
    // does not fit.
    bool resize(int width, int height);

    // A frame of the document's size at the index (0 .. frame_count()), shown. False when
    // the document is full or the frame's size differs (a grey frame is its planes stacked).
    bool insert_frame(int index, Image&& frame);
    // Takes the shown frame away, not the only one: the one before it shows (the next when it
    // was the first). False for the only frame.
    bool remove_frame();
    // Shows the frame at the index. False when there is none there or it is shown already.
    bool show_frame(int index);

    // Shows the frame at the index for a look only (a play of the frames): no change, no
    // step; the frame shown before is put back the same way before anything else is done.
    void play_frame(int index) {
        if (index >= 0 && index < frame_count()) current_ = index;
    }

    // The area of the shown frame changed since the last call (empty when nothing was), and
    // forgets it.
    Rect take_changed();
    // The change of frames since the last call, and forgets it.
    FrameChange take_frame_change();
    // True when every frame was put in place or resized since the last call; forgets it.
    bool take_whole();

    // The pixels for undo, which writes them back itself and knows what it changed.
    Image& pixels_for_undo() { return frame_for_undo(current_); }
    Image& frame_for_undo(int index) {
        ++changes_;
        return frames_[index];
    }
    std::vector<Image>& frames_for_undo() {
        ++changes_;
        return frames_;
    }
    void show_for_undo(int index) {
        ++changes_;
        current_ = index;
    }
    // Undo puts the planes back with the frames they belong to.
    void planes_for_undo(int planes) {
        ++changes_;
        if (planes != planes_) pen_level_ = (1 << planes) - 1;
        planes_ = planes;
    }

    // A count that moves on with every change (the journal writes when it has moved).
    uint64_t changes() const { return changes_; }

private:
    Image& shown() { return frames_[current_]; }

    std::vector<Image> frames_;
    int current_ = 0;
    int planes_ = 1;
    int pen_level_ = 1;
    Rect changed_;
    FrameChange frame_change_;
    bool whole_ = false;
    uint64_t changes_ = 0;
};
