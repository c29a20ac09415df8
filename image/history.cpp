// Steps as runs of changed bytes: a count of unchanged bytes, a count of changed ones and
// their XOR with the other side, again and again, over the rows of the step's rectangle.
#include "image/history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Seven bits go into each byte, the lowest first, and the top bit says that another byte follows:
// 300 becomes AC 02 in hex, and counts below 128 take one byte.
void put_count(std::vector<uint8_t>& out, size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
}

// Leaves p just after the count, so two calls in a row read a run's two counts and p then stands
// on its changed bytes.
size_t get_count(const uint8_t*& p) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return n;
    }
}

// The row of the stacked frame that a step's r-th row is: its rectangle's rows in the top
// plane, then in each plane below (each plane is the document's height).
template <typename Step>
int row_in_planes(const Step& step, int r, int height) {
    // For a rectangle at y 10 of height 4 in a document of height 93, r = 5 is the second row in
    // the second plane: 10 + 1 + 93 = 104.
    return step.area.y + r % step.area.height + (r / step.area.height) * height;
}

// The rectangle widened to whole bytes of the rows.
Rect byte_aligned(Rect area) {
    // Columns 10 to 18 (x 10, width 9) become x 8, width 16, which is two whole bytes.
    const int x0 = area.x & ~7;
    const int x1 = (area.x + area.width + 7) & ~7;
    return Rect{x0, area.y, x1 - x0, area.height};
}

}  // namespace

// The copy is built aside and moved in only when every frame has been copied, so a failure leaves
// state_, its shown frame and its planes as they were.
bool History::copy_state(const Document& document) {
    std::vector<Image> copy(document.frames().size());
    for (size_t i = 0; i < copy.size(); ++i) {
        if (!copy[i].assign(document.frames()[i])) return false;
    }
    state_ = std::move(copy);
    state_current_ = document.current_frame();
    state_planes_ = document.planes();
    return true;
}

// Changes noted so far are dropped because the copy taken here already contains them. When that
// copy fails, started_ stays false from reset, and record, undo and redo then do nothing.
bool History::start(Document& document) {
    reset();
    document.take_changed();
    document.take_whole();
    document.take_frame_change();
    if (!copy_state(document)) return false;
    started_ = true;
    return true;
}

void History::reset() {
    steps_.clear();
    cursor_ = 0;
    memory_bytes_ = 0;
    state_.clear();
    // One empty image stays so that state_current_ still indexes a frame.
    state_.emplace_back();
    state_current_ = 0;
    state_planes_ = 1;
    started_ = false;
}

// cursor_ counts the steps that are done: those before it can be undone, those from it on redone.
// After the new step goes in, the oldest leave until both limits hold, and cursor_ goes down with
// each. The newest step stays even when it alone exceeds the budget.
void History::push(Step&& step) {
    while (steps_.size() > cursor_) {  // a new step drops what could be redone
        memory_bytes_ -= steps_.back().bytes();
        steps_.pop_back();
    }
    memory_bytes_ += step.bytes();
    steps_.push_back(std::move(step));
    ++cursor_;
    while (steps_.size() > 1 &&
           (steps_.size() > static_cast<size_t>(STEPS_KEPT) || memory_bytes_ > MEMORY_BUDGET_BYTES)) {
        memory_bytes_ -= steps_.front().bytes();
        steps_.pop_front();
        --cursor_;
    }
}

// Makes the same insertion or removal in state_ as the document has had, so that later pixel
// comparisons meet the matching frame. An inserted frame leaves the step's held image empty, a
// removed one is moved into it; apply tells the direction by that.
bool History::record_frames(Document& document, FrameChange&& change) {
    Step step;
    step.frame = change.index;
    step.other_current = change.previous;
    switch (change.kind) {
    case FrameChange::Kind::Inserted: {
        step.kind = Kind::Frames;
        Image copy;
        if (!copy.assign(document.frame(change.index))) {
            start(document);
            return false;
        }
        state_.insert(state_.begin() + change.index, std::move(copy));
        break;
    }
    case FrameChange::Kind::Removed:
        step.kind = Kind::Frames;
        step.held = std::move(change.removed);
        state_.erase(state_.begin() + change.index);
        break;
    case FrameChange::Kind::Shown: step.kind = Kind::Shown; break;
    case FrameChange::Kind::None: return false;
    }
    state_current_ = document.current_frame();
    step.area = document.bounds();
    push(std::move(step));
    return true;
}

bool History::record(Document& document) {
    // All three notes are taken before any return, so that none is left over to be counted in a
    // later step.
    const Rect changed = document.take_changed();
    const bool whole = document.take_whole();
    FrameChange change = document.take_frame_change();
    if (!started_) return false;
    if (change.kind != FrameChange::Kind::None) return record_frames(document, std::move(change));
    if (changed.empty()) return false;
    const Image& now = document.image();
    const Image& before = state_[state_current_];
    if (whole || document.frame_count() != static_cast<int>(state_.size()) || now.width() != before.width() ||
        now.height() != before.height() || document.planes() != state_planes_) {
        Step step;
        step.kind = Kind::Whole;
        // The old size is read here, while state_ and state_planes_ still describe the document
        // before the change; copy_state below overwrites them.
        step.area = unite(document.bounds(), Rect{0, 0, before.width(), before.height() / state_planes_});
        step.other_current = state_current_;
        step.planes = state_planes_;
        // The old frames are moved into the step instead of copied, so only the new state needs
        // fresh memory.
        std::vector<Image> previous = std::move(state_);
        if (!copy_state(document)) {
            start(document);  // without room for the step the history starts again here
            return false;
        }
        step.other = std::move(previous);
        push(std::move(step));
        return true;
    }
    Step step;
    step.frame = state_current_;
    step.planes = state_planes_;
    step.area = byte_aligned(intersect(changed, document.bounds()));
    const int first = step.area.x >> 3;
    const int count = step.area.width >> 3;  // the widened rectangle still ends inside the rows
    // Both run on across the ends of rows and planes, so a run may span them. Differences 0 0 5 7
    // 0 0 0 9 are stored as 2, 2, 5 7, then 3, 1, 9. Unchanged bytes after the last run are not
    // stored.
    size_t unchanged = 0;
    std::vector<uint8_t> literal;
    bool any = false;
    // The rectangle's rows in each plane in turn, as one run of rows.
    for (int r = 0; r < step.area.height * step.planes; ++r) {
        const int y = row_in_planes(step, r, document.height());
        const uint8_t* a = now.row(y) + first;
        uint8_t* b = state_[state_current_].row(y) + first;
        for (int i = 0; i < count; ++i) {
            const uint8_t d = static_cast<uint8_t>(a[i] ^ b[i]);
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
        // Brings state_ level with the document once the row's differences are taken; the next
        // record compares against it.
        std::memcpy(b, a, static_cast<size_t>(count));
    }
    if (!literal.empty()) {
        put_count(step.runs, unchanged);
        put_count(step.runs, literal.size());
        step.runs.insert(step.runs.end(), literal.begin(), literal.end());
    }
    // Painting that left the pixels as they were makes no step, and as push is not reached, the
    // steps that could be redone survive.
    if (!any) return false;
    step.runs.shrink_to_fit();
    push(std::move(step));
    return true;
}

// Carries a step out and turns it into its own reverse, so undo and redo both call it: a whole
// step swaps frames with the document, a frame step passes the held image over or back, and XOR
// runs undo themselves when applied again.
bool History::apply(Step& step, Document& document, Rect* repaint) {
    if (step.kind == Kind::Whole) {
        // The step's size changes with what it holds, so its old size comes off the total here and
        // the new one is added after the swap.
        memory_bytes_ -= step.bytes();
        std::swap(document.frames_for_undo(), step.other);
        const int shown = step.other_current;
        step.other_current = document.current_frame();
        document.show_for_undo(shown);
        const int planes = step.planes;
        step.planes = document.planes();
        document.planes_for_undo(planes);
        memory_bytes_ += step.bytes();
        if (!copy_state(document)) return false;
        step.area = document.bounds();
    } else if (step.kind == Kind::Frames || step.kind == Kind::Shown) {
        memory_bytes_ -= step.bytes();
        if (step.kind == Kind::Frames) {
            std::vector<Image>& frames = document.frames_for_undo();
            if (step.held.empty()) {  // the frame is in: it goes out
                step.held = std::move(frames[step.frame]);
                frames.erase(frames.begin() + step.frame);
                state_.erase(state_.begin() + step.frame);
            } else {
                Image copy;
                if (!copy.assign(step.held)) return false;
                state_.insert(state_.begin() + step.frame, std::move(copy));
                frames.insert(frames.begin() + step.frame, std::move(step.held));
                // An image moved from need not be empty, and the test above relies on emptiness to
                // know that the frame is in the document.
                step.held = Image();
            }
        }
        // The step and the document exchange shown frames, so the next apply goes back to the one
        // shown now.
        const int shown = step.other_current;
        step.other_current = document.current_frame();
        document.show_for_undo(shown);
        state_current_ = shown;
        memory_bytes_ += step.bytes();
        step.area = document.bounds();
    } else {
        // The runs belong to this frame, so it is shown before pixels_for_undo hands out the shown
        // frame's image.
        document.show_for_undo(step.frame);
        state_current_ = step.frame;
        Image& image = document.pixels_for_undo();
        const int first = step.area.x >> 3;
        const size_t count = static_cast<size_t>(step.area.width >> 3);
        const uint8_t* p = step.runs.data();
        const uint8_t* end = p + step.runs.size();
        size_t position = 0;  // bytes into the rectangle, row after row
        while (p < end) {
            position += get_count(p);
            size_t changed = get_count(p);
            // The division is sound because a step with runs has at least one changed byte, hence
            // a width of 8 or more. With rows of 2 bytes, position 5 is row 2, byte 1; four
            // changed bytes from there take 1 in row 2, 2 in row 3 and 1 in row 4.
            int r = static_cast<int>(position / count);
            size_t i = position % count;
            position += changed;
            while (changed > 0) {
                const size_t here = std::min(changed, count - i);
                const int y = row_in_planes(step, r, document.height());
                uint8_t* to = image.row(y) + first + i;
                uint8_t* kept = state_[step.frame].row(y) + first + i;
                for (size_t k = 0; k < here; ++k) {
                    to[k] ^= p[k];
                    // The kept copy gets the same XOR, so it still equals the document and the
                    // next record sees only new changes.
                    kept[k] ^= p[k];
                }
                p += here;
                changed -= here;
                i = 0;
                ++r;
            }
        }
    }
    document.take_changed();  // the document is the state again
    document.take_whole();
    document.take_frame_change();
    if (repaint != nullptr) *repaint = step.area;
    return true;
}

bool History::undo(Document& document, Rect* repaint) {
    if (!started_ || cursor_ == 0) return false;
    // With three steps done, undo applies steps_[2] and leaves cursor_ at 2, which is where redo
    // finds the same step.
    --cursor_;
    return apply(steps_[cursor_], document, repaint);
}

bool History::redo(Document& document, Rect* repaint) {
    if (!started_ || cursor_ >= steps_.size()) return false;
    const bool done = apply(steps_[cursor_], document, repaint);
    ++cursor_;
    return done;
}
