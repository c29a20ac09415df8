// The document's changes, each noted in the rectangle or the change of frames undo looks at.
#include "image/document.h"

#include <utility>

void Document::set(int x, int y, bool on) {
    Image& image = shown();
    if (!image.bounds().contains(x, y) || image.get(x, y) == on) return;
    image.set(x, y, on);
    changed_ = unite(changed_, Rect{x, y, 1, 1});
    ++changes_;
}

void Document::fill(Rect area, bool on) {
    Image& image = shown();
    area = intersect(area, image.bounds());
    if (area.empty()) return;
    image.fill(area, on);
    changed_ = unite(changed_, area);
    ++changes_;
}

void Document::paste(const Image& source, int x, int y, PasteMode mode) {
    Image& image = shown();
    const Rect area = intersect(Rect{x, y, source.width(), source.height()}, image.bounds());
    if (area.empty()) return;
    image.paste(source, x, y, mode);
    changed_ = unite(changed_, area);
    ++changes_;
}

bool Document::replace(Image&& image) {
    if (image.empty()) return false;
    if (frames_.size() > 1) {
        std::vector<Image> one;
        one.push_back(std::move(image));
        return replace_frames(std::move(one));
    }
    frames_[0] = std::move(image);
    current_ = 0;
    changed_ = frames_[0].bounds();
    ++changes_;
    return true;
}

bool Document::replace_frames(std::vector<Image>&& frames) {
    if (frames.empty() || frames.size() > static_cast<size_t>(MAX_FRAMES)) return false;
    for (const Image& frame : frames) {
        if (frame.empty() || frame.width() != frames[0].width() || frame.height() != frames[0].height()) return false;
    }
    frames_ = std::move(frames);
    current_ = 0;
    changed_ = frames_[0].bounds();
    whole_ = true;
    ++changes_;
    return true;
}

bool Document::resize(int width, int height) {
    if (width == this->width() && height == this->height()) return true;
    std::vector<Image> resized(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
        if (!resized[i].assign(frames_[i]) || !resized[i].resize(width, height)) return false;
    }
    frames_ = std::move(resized);
    changed_ = shown().bounds();
    whole_ = true;
    ++changes_;
    return true;
}

bool Document::insert_frame(int index, Image&& frame) {
    if (frames_.size() >= static_cast<size_t>(MAX_FRAMES) || index < 0 || index > frame_count()) return false;
    if (frame.width() != width() || frame.height() != height()) return false;
    frame_change_ = FrameChange{FrameChange::Kind::Inserted, index, current_, Image()};
    frames_.insert(frames_.begin() + index, std::move(frame));
    current_ = index;
    ++changes_;
    return true;
}

bool Document::remove_frame() {
    if (frames_.size() < 2) return false;
    const int index = current_;
    frame_change_ = FrameChange{FrameChange::Kind::Removed, index, current_, std::move(frames_[index])};
    frames_.erase(frames_.begin() + index);
    current_ = index > 0 ? index - 1 : 0;
    ++changes_;
    return true;
}

bool Document::show_frame(int index) {
    if (index < 0 || index >= frame_count() || index == current_) return false;
    frame_change_ = FrameChange{FrameChange::Kind::Shown, index, current_, Image()};
    current_ = index;
    ++changes_;
    return true;
}

Rect Document::take_changed() {
    const Rect changed = changed_;
    changed_ = Rect{};
    return changed;
}

FrameChange Document::take_frame_change() {
    FrameChange change = std::move(frame_change_);
    frame_change_ = FrameChange{};
    return change;
}

bool Document::take_whole() {
    const bool whole = whole_;
    whole_ = false;
    return whole;
}
