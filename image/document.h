// The document: the image the editor works on, and the part of it changed since undo last
// looked, so that a step keeps only that rectangle.
#pragma once
#include "image/image.h"

class Document {
public:
    // The size the editor starts with and that a smaller loaded image is shown in.
    static constexpr int DEFAULT_WIDTH = 159;
    static constexpr int DEFAULT_HEIGHT = 93;

    const Image& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Rect bounds() const { return image_.bounds(); }
    bool get(int x, int y) const { return image_.get(x, y); }

    // The changes below are cut at the document's edges and noted for undo.
    void set(int x, int y, bool on);
    void fill(Rect area, bool on);
    void paste(const Image& source, int x, int y, PasteMode mode);

    // Puts a whole new image in place (a load, a new size). An empty one is refused.
    bool replace(Image&& image);

    // Changes the size keeping the top-left pixels. False (unchanged) when it does not fit.
    bool resize(int width, int height);

    // The area changed since the last call (empty when nothing was), and forgets it.
    Rect take_changed();

    // The pixels for undo, which writes them back itself and knows what it changed.
    Image& pixels_for_undo() {
        ++changes_;
        return image_;
    }

    // A count that moves on with every change (the journal writes when it has moved).
    uint64_t changes() const { return changes_; }

private:
    Image image_;
    Rect changed_;
    uint64_t changes_ = 0;
};
