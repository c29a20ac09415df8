// Steps as runs of changed bytes: a count of unchanged bytes, a count of changed ones and
// their XOR with the other side, again and again, over the rows of the step's rectangle.
#include "image/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Keeps undo steps beside state_, a copy of the image as the last step left it. Recording compares
// the document with that copy, packs the XOR of the bytes that differ and brings the copy up to
// date. Undo and redo XOR the same bytes into both images, since a second XOR cancels the first. A
// change of size keeps the whole other image instead and swaps it in. cursor_ divides the deque
// into steps to undo, before it, and steps to redo, from it on.
void put_count(std::vector<uint8_t>& out, size_t n) {
    while (n >= 0x80) {
        // Seven bits a byte, lowest first, the top bit saying that more follow: 300 is stored as
        // 0xAC, 0x02.
        out.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
}

// Leaves p just past the count, so two calls in a row read a run's counts and then p stands on its
// XOR bytes.
size_t get_count(const uint8_t*& p) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return n;
    }
}

// The rectangle widened to whole bytes of the rows.
Rect byte_aligned(Rect area) {
    // Pixels 5 to 10 (x 5, width 6) widen to x 0, width 16, which is two whole bytes.
    const int x0 = area.x & ~7;
    const int x1 = (area.x + area.width + 7) & ~7;
    return Rect{x0, area.y, x1 - x0, area.height};
}

}  // namespace

bool History::start(const Document& document) {
    reset();
    // The old steps are already gone here, so a failed copy leaves an empty, unstarted history.
    if (!state_.assign(document.image())) return false;
    started_ = true;
    return true;
}

void History::reset() {
    steps_.clear();
    cursor_ = 0;
    memory_bytes_ = 0;
    state_ = Image();
    started_ = false;
}

void History::push(Step&& step) {
    while (steps_.size() > cursor_) {  // a new step drops what could be redone
        memory_bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    memory_bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    ++cursor_;
    // The newest step stays even if it alone is over the budget. Dropping the front moves every
    // index down by one, so cursor_ moves with it.
    while (steps_.size() > 1 &&
           (steps_.size() > static_cast<size_t>(STEPS_KEPT) || memory_bytes_ > MEMORY_BUDGET_BYTES)) {
        memory_bytes_ -= steps_.front().bytes();
        steps_.pop_front();
        --cursor_;
    }
}

bool History::record(Document& document) {
    // Taken before the started_ test, so changes made while the history is unstarted are forgotten
    // as well.
    const Rect changed = document.take_changed();
    if (!started_ || changed.empty()) return false;
    const Image& now = document.image();
    if (now.width() != state_.width() || now.height() != state_.height()) {
        Step step;
        step.whole = true;
        step.area = unite(now.bounds(), state_.bounds());
        Image next;
        if (!next.assign(now)) {
            start(document);  // without room for the step the history starts again here
            return false;
        }
        // The old state becomes the undo side without another copy; next takes its place.
        step.other = std::move(state_);
        state_ = std::move(next);
        push(std::move(step));
        return true;
    }
    Step step;
    step.area = byte_aligned(intersect(changed, now.bounds()));
    const int first = step.area.x >> 3;
    // With a 159-pixel image the right edge widens to 160, or 20 bytes, exactly the stride of its
    // rows.
    const int count = step.area.width >> 3;  // the widened rectangle still ends inside the rows
    // Declared outside the row loop because runs go on across row ends; positions count only bytes
    // inside the rectangle.
    size_t unchanged = 0;
    std::vector<uint8_t> literal;
    bool any = false;
    for (int y = step.area.y; y < step.area.y + step.area.height; ++y) {
        const uint8_t* a = now.row(y) + first;
        uint8_t* b = state_.row(y) + first;
        for (int i = 0; i < count; ++i) {
            const uint8_t d = static_cast<uint8_t>(a[i] ^ b[i]);
            // An equal byte closes the open run. Differences 0 0 5 7 0 0 9 are stored as 2, 2, 5,
            // 7 and then 2, 1, 9; equal bytes after the last run are not stored.
            if (d == 0) {
                if (!literal.empty()) {
                    put_count(step.runs, unchanged);
                    put_count(step.runs, literal.size());
                    step.runs.insert(step.runs.end(), literal.begin(), literal.end());
                    literal.clear();
                    unchanged = 0;
                }
                ++unchanged;
            } else {
                literal.push_back(d);
                any = true;
            }
        }
        std::memcpy(b, a, static_cast<size_t>(count));
    }
    if (!literal.empty()) {
        put_count(step.runs, unchanged);
        put_count(step.runs, literal.size());
        step.runs.insert(step.runs.end(), literal.begin(), literal.end());
    }
    if (!any) return false;
    // bytes() counts capacity, so the slack goes before push adds the step to memory_bytes_.
    step.runs.shrink_to_fit();
    push(std::move(step));
    return true;
}

bool History::apply(Step& step, Document& document, Rect* repaint) {
    Image& image = document.pixels_for_undo();
    if (step.whole) {
        // The swapped-in image may differ in size, so the step is taken off the total before the
        // swap and counted again after it.
        memory_bytes_ -= step.bytes();
        std::swap(image, step.other);
        memory_bytes_ += step.bytes();
        if (!state_.assign(image)) return false;
    } else {
        const int first = step.area.x >> 3;
        const size_t count = static_cast<size_t>(step.area.width >> 3);
        const uint8_t* p = step.runs.data();
        const uint8_t* end = p + step.runs.size();
        size_t position = 0;  // bytes into the rectangle, row after row
        while (p < end) {
            position += get_count(p);
            size_t changed = get_count(p);
            // With 4 bytes a row, position 6 is byte 2 of the rectangle's second row.
            int y = step.area.y + static_cast<int>(position / count);
            size_t i = position % count;
            position += changed;
            while (changed > 0) {
                // A run may cross rows: 5 bytes from byte 2 of a 4-byte row are applied as 2 here
                // and 3 from the start of the next.
                const size_t here = std::min(changed, count - i);
                uint8_t* to = image.row(y) + first + i;
                uint8_t* kept = state_.row(y) + first + i;
                for (size_t k = 0; k < here; ++k) {
                    to[k] ^= p[k];
                    kept[k] ^= p[k];
                }
                p += here;
                changed -= here;
                i = 0;
                ++y;
            }
        }
    }
    document.take_changed();  // the document is the state again
    if (repaint != nullptr) *repaint = step.area;
    return true;
}

bool History::undo(Document& document, Rect* repaint) {
    if (!started_ || cursor_ == 0) return false;
    // Moved back first, because the step to undo lies just before the cursor. Redo applies the
    // step at the cursor and then moves on, so both reach the same step.
    --cursor_;
    return apply(steps_[cursor_], document, repaint);
}

bool History::redo(Document& document, Rect* repaint) {
    if (!started_ || cursor_ >= steps_.size()) return false;
    const bool done = apply(steps_[cursor_], document, repaint);
    ++cursor_;
    return done;
}
