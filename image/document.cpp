// The document's changes, each noted in the rectangle or the change of frames undo looks at.
#include "image/document.h"

#include <algorithm>
#include <utility>

#include "image/grey_planes.h"

// A frame of one plane is a plain bitmap. With more, the planes lie stacked in one tall image and
// the level is put together from one bit of each. The index is not checked here.
int Document::frame_level(int index, int x, int y) const {
    const Image& frame = frames_[index];
    return planes_ == 1 ? frame.get(x, y) : grey_level(frame, planes_, x, y);
}

// With one plane there is no choice of grey, so the pen stays as it is and the answer is false.
bool Document::set_pen_level(int level) {
    if (level < 0 || level >= levels() || planes_ == 1) return false;
    pen_level_ = level;
    return true;
}

void Document::set(int x, int y, bool on) { set_level(x, y, on ? pen_level_ : 0); }

void Document::set_level(int x, int y, int level) {
    Image& image = shown();
    // Setting a pixel to the level it has notes nothing: neither the changed rectangle nor the
    // change count moves.
    if (!bounds().contains(x, y) || this->level(x, y) == level) return;
    if (planes_ == 1) {
        image.set(x, y, level != 0);
    } else {
        set_grey_level(image, planes_, x, y, level);
    }
    changed_ = unite(changed_, Rect{x, y, 1, 1});
    ++changes_;
}

void Document::fill(Rect area, bool on) {
    Image& image = shown();
    // Clipped to one plane's bounds before the planes are walked: rows past the bottom of a plane
    // would be the top rows of the next.
    area = intersect(area, bounds());
    if (area.empty()) return;
    const int level = on ? pen_level_ : 0;
    const int h = height();
    for (int plane = 0; plane < planes_; ++plane) {
        // Plane 0 holds the highest bit. With two planes, level 2 (binary 10) fills plane 0 with
        // set pixels and plane 1 with clear ones.
        const bool bit = (level >> (planes_ - 1 - plane)) & 1;
        image.fill(Rect{area.x, area.y + plane * h, area.width, area.height}, bit);
    }
    changed_ = unite(changed_, area);
    ++changes_;
}

// The source is read as a bitmap whatever the number of planes: its set pixels stand for the pen's
// level.
void Document::paste(const Image& source, int x, int y, PasteMode mode) {
    Image& image = shown();
    const Rect area = intersect(Rect{x, y, source.width(), source.height()}, bounds());
    if (area.empty()) return;
    if (planes_ == 1) {
        image.paste(source, x, y, mode);
    } else {
        for (int py = area.y; py < area.y + area.height; ++py) {
            for (int px = area.x; px < area.x + area.width; ++px) {
                // The area is already clipped, so the source is addressed from the unclipped
                // corner: pasted at x -2, document column 0 takes source column 2.
                const bool on = source.get(px - x, py - y);
                // Replace also writes level 0 under the source's clear pixels; the other modes
                // leave the document alone there.
                if (mode == PasteMode::Replace) {
                    set_grey_level(image, planes_, px, py, on ? pen_level_ : 0);
                } else if (on) {
                    // Xor works on ink or no ink, not on the bits of the level: with pen 3, a
                    // pixel of level 1 goes to 0 and one of level 0 goes to 3.
                    const bool xor_off = mode == PasteMode::Xor && grey_level(image, planes_, px, py) != 0;
                    set_grey_level(image, planes_, px, py, xor_off ? 0 : pen_level_);
                }
            }
        }
    }
    changed_ = unite(changed_, area);
    ++changes_;
}

// Flattens greys to a bitmap: a level other than 0 becomes a set pixel. An area outside the
// document gives an empty image.
Image Document::copy_bits(Rect area) const {
    if (planes_ == 1) return image().copy(area);
    area = intersect(area, bounds());
    Image bits;
    if (area.empty() || !bits.create(area.width, area.height)) return bits;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) bits.set(x, y, level(area.x + x, area.y + y) != 0);
    return bits;
}

// Keeps the greys by stacking the area's part of each plane, in the layout a frame has. With two
// planes of height 100, rows 20 to 29 come from rows 20 to 29 and 120 to 129, and land in rows 0
// to 9 and 10 to 19.
Image Document::copy_stacked(Rect area) const {
    if (planes_ == 1) return image().copy(area);
    area = intersect(area, bounds());
    Image stacked;
    if (area.empty() || !stacked.create(area.width, area.height * planes_)) return stacked;
    for (int plane = 0; plane < planes_; ++plane) {
        const Image part = image().copy(Rect{area.x, area.y + plane * height(), area.width, area.height});
        // A plane that could not be copied empties the whole result, so a caller never gets a
        // stack with a plane left blank.
        if (part.empty()) return Image();
        stacked.paste(part, 0, plane * area.height);
    }
    return stacked;
}

Image Document::level_mask(int level) const {
    Image mask;
    if (!mask.create(width(), height())) return mask;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) mask.set(x, y, this->level(x, y) == level);
    return mask;
}

namespace {
// The level a pixel of one number of levels becomes in another.
int carried_level(int level, int from_levels, int to_levels) {
    // A bitmap has no shades to scale, so going from or to two levels has its own rule; between
    // grey depths the level passes through a common shade.
    if (from_levels == 2) return grey_level_of_bit(level != 0, to_levels);
    if (to_levels == 2) return grey_bit_of_level(level, from_levels) ? 1 : 0;
    return grey_level_of_shade(grey_shade(level, from_levels), to_levels);
}
}  // namespace

// Two ways to change depth. Stacked keeps the stored rows and reads them as planes: 300 rows taken
// as 3 planes make a document 100 high. Otherwise the size stays and pixels are converted level by
// level.
bool Document::set_planes(int planes, bool stacked) {
    if (planes < 1 || planes > 3 || planes == planes_) return false;
    const int w = width();
    const int h = stacked ? image().height() / planes : height();
    if (stacked && image().height() % planes != 0) return false;
    if (!Image::fits(w, static_cast<long>(h) * planes)) return false;
    // The new frames are built aside, so running out of memory halfway leaves the document as it
    // was.
    std::vector<Image> converted(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
        if (stacked) {
            if (!converted[i].assign(frames_[i])) return false;
            continue;
        }
        if (!converted[i].create(w, h * planes)) return false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // levels() still answers for the old depth here, because planes_ changes after the
                // loop; 1 << planes is the new count, 4 for two planes.
                const int level = carried_level(frame_level(static_cast<int>(i), x, y), levels(), 1 << planes);
                if (planes == 1) {
                    converted[i].set(x, y, level != 0);
                } else {
                    set_grey_level(converted[i], planes, x, y, level);
                }
            }
        }
    }
    frames_ = std::move(converted);
    planes_ = planes;
    // Set after planes_, so that the pen gets the highest level of the new depth.
    pen_level_ = levels() - 1;
    changed_ = bounds();
    whole_ = true;
    ++changes_;
    return true;
}

bool Document::replace(Image&& image) {
    if (image.empty()) return false;
    // A lone bitmap frame is swapped in place and noted as a changed rectangle. Several frames or
    // grey planes go through replace_frames, which also raises the whole-document flag.
    if (frames_.size() > 1 || planes_ != 1) {
        std::vector<Image> one;
        one.push_back(std::move(image));
        return replace_frames(std::move(one));
    }
    frames_[0] = std::move(image);
    current_ = 0;
    changed_ = bounds();
    ++changes_;
    return true;
}

bool Document::replace_frames(std::vector<Image>&& frames) { return replace_frames(std::move(frames), 1); }

// The checks come before the move, so a refusal leaves both the document and the caller's frames
// untouched. Frames must share one size, with a height that divides evenly into planes.
bool Document::replace_frames(std::vector<Image>&& frames, int planes) {
    if (frames.empty() || frames.size() > static_cast<size_t>(MAX_FRAMES) || planes < 1 || planes > 3) return false;
    for (const Image& frame : frames) {
        if (frame.empty() || frame.width() != frames[0].width() || frame.height() != frames[0].height() ||
            frame.height() % planes != 0)
            return false;
    }
    frames_ = std::move(frames);
    // The pen's level survives when the depth stays the same; otherwise it becomes the highest, 3
    // for two planes.
    if (planes != planes_) pen_level_ = (1 << planes) - 1;
    planes_ = planes;
    current_ = 0;
    changed_ = bounds();
    whole_ = true;
    ++changes_;
    return true;
}

bool Document::resize(int width, int height) {
    if (width == this->width() && height == this->height()) return true;
    if (!Image::fits(width, static_cast<long>(height) * planes_)) return false;
    std::vector<Image> resized(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
        if (planes_ == 1) {
            if (!resized[i].assign(frames_[i]) || !resized[i].resize(width, height)) return false;
            continue;
        }
        // Each plane keeps its top-left pixels in its own place of the stack.
        if (!resized[i].create(width, height * planes_)) return false;
        for (int plane = 0; plane < planes_; ++plane) {
            // Copies the part common to both sizes. Growing two planes from height 100 to 150,
            // plane 1 is read from row 100 and pasted at row 150.
            const Image part = frames_[i].copy(
                Rect{0, plane * this->height(), std::min(width, this->width()), std::min(height, this->height())});
            if (part.empty()) return false;
            resized[i].paste(part, 0, plane * height);
        }
    }
    frames_ = std::move(resized);
    changed_ = bounds();
    whole_ = true;
    ++changes_;
    return true;
}

// An index equal to the frame count appends. The size is compared with the stored image, so a grey
// document needs a frame with its planes stacked.
bool Document::insert_frame(int index, Image&& frame) {
    if (frames_.size() >= static_cast<size_t>(MAX_FRAMES) || index < 0 || index > frame_count()) return false;
    if (frame.width() != image().width() || frame.height() != image().height()) return false;
    // Noted before current_ moves, since the record keeps the frame shown until now.
    frame_change_ = FrameChange{FrameChange::Kind::Inserted, index, current_, Image()};
    frames_.insert(frames_.begin() + index, std::move(frame));
    current_ = index;
    ++changes_;
    return true;
}

bool Document::remove_frame() {
    if (frames_.size() < 2) return false;
    const int index = current_;
    // The removed image moves into the record before its slot is erased, so its pixels remain to
    // be taken with the change.
    frame_change_ = FrameChange{FrameChange::Kind::Removed, index, current_, std::move(frames_[index])};
    frames_.erase(frames_.begin() + index);
    // Shows the frame before the removed one, or the new first frame when the first was removed.
    current_ = index > 0 ? index - 1 : 0;
    ++changes_;
    return true;
}

// Asking for the frame already shown gives false and counts no change.
bool Document::show_frame(int index) {
    if (index < 0 || index >= frame_count() || index == current_) return false;
    frame_change_ = FrameChange{FrameChange::Kind::Shown, index, current_, Image()};
    current_ = index;
    ++changes_;
    return true;
}

// Hands over the rectangle gathered since the last call and starts afresh, so a second call in a
// row gets an empty one.
Rect Document::take_changed() {
    const Rect changed = changed_;
    changed_ = Rect{};
    return changed;
}

FrameChange Document::take_frame_change() {
    FrameChange change = std::move(frame_change_);
    // A move empties the image at most; the kind and the indices would stay behind and report the
    // same change again.
    frame_change_ = FrameChange{};
    return change;
}

// Reading clears the flag, so one replacement, resize or change of depth is reported once.
bool Document::take_whole() {
    const bool whole = whole_;
    whole_ = false;
    return whole;
}
