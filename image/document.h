// The document: the frames of one size that the editor works on, the one of them shown, and
// the part of the shown frame changed since undo last looked, so that a step keeps only that
// rectangle (or the change of frames: one inserted, one removed, another shown).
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

    // The frame shown: what is drawn on, filled, pasted and saved as one image.
    const Image& image() const { return frames_[current_]; }
    int width() const { return image().width(); }
    int height() const { return image().height(); }
    Rect bounds() const { return image().bounds(); }
    bool get(int x, int y) const { return image().get(x, y); }

    int frame_count() const { return static_cast<int>(frames_.size()); }
    int current_frame() const { return current_; }
    const Image& frame(int index) const { return frames_[index]; }
    const std::vector<Image>& frames() const { return frames_; }

    // The changes below are cut at the frame's edges and noted for undo.
    void set(int x, int y, bool on);
    void fill(Rect area, bool on);
    void paste(const Image& source, int x, int y, PasteMode mode);

    // Puts a whole new image in place (a load, a new size) as the only frame. An empty one is
    // refused.
    bool replace(Image&& image);
    // Puts frames of one size in place, the first shown. Refused (unchanged) when there are
    // none, more than MAX_FRAMES, an empty one or two of different sizes.
    bool replace_frames(std::vector<Image>&& frames);

    // Changes the size of every frame keeping the top-left pixels. False (unchanged) when it
    // does not fit.
    bool resize(int width, int height);

    // A frame of the document's size at the index (0 .. frame_count()), shown. False when
    // the document is full or the frame's size differs.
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

    // A count that moves on with every change (the journal writes when it has moved).
    uint64_t changes() const { return changes_; }

private:
    Image& shown() { return frames_[current_]; }

    std::vector<Image> frames_;
    int current_ = 0;
    Rect changed_;
    FrameChange frame_change_;
    bool whole_ = false;
    uint64_t changes_ = 0;
};
