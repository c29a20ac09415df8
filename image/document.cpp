// The document's changes, each noted in the rectangle undo looks at.
#include "image/document.h"

// Passes edits on to the image while keeping one rectangle around all that was touched since
// take_changed last ran, and a running count of changes. An edit wholly outside the image, or a
// set that would not alter its pixel, leaves both alone. A fill or paste notes its whole clipped
// area, even where pixels stay the same.
void Document::set(int x, int y, bool on) {
    if (!image_.bounds().contains(x, y) || image_.get(x, y) == on) return;
    image_.set(x, y, on);
    // One rectangle covers everything: pixels (2, 3) and (10, 5) become x 2, y 3, 9 wide and 3
    // high.
    changed_ = unite(changed_, Rect{x, y, 1, 1});
    ++changes_;
}

void Document::fill(Rect area, bool on) {
    area = intersect(area, image_.bounds());
    if (area.empty()) return;
    image_.fill(area, on);
    changed_ = unite(changed_, area);
    ++changes_;
}

void Document::paste(const Image& source, int x, int y, PasteMode mode) {
    const Rect area = intersect(Rect{x, y, source.width(), source.height()}, image_.bounds());
    if (area.empty()) return;
    image_.paste(source, x, y, mode);
    changed_ = unite(changed_, area);
    ++changes_;
}

bool Document::replace(Image&& image) {
    // Tested before the move, so a refusal keeps the current image.
    if (image.empty()) return false;
    image_ = std::move(image);
    changed_ = image_.bounds();
    ++changes_;
    return true;
}

bool Document::resize(int width, int height) {
    if (!image_.resize(width, height)) return false;
    changed_ = image_.bounds();
    ++changes_;
    return true;
}

Rect Document::take_changed() {
    const Rect changed = changed_;
    changed_ = Rect{};
    return changed;
}
