// Undo and redo over a document: each step keeps only what it changed, as the changed
// bytes of its rectangle of one frame (of each of a grey frame's planes) packed into runs,
// a frame inserted, removed or shown, or every frame before a change of size, of levels or
// a load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "image/document.h"

class History {
public:
    // Steps kept at most, and the memory they may take together; past either the oldest go.
    static constexpr int STEPS_KEPT = 1000;
    static constexpr size_t MEMORY_BUDGET_BYTES = size_t{256} << 20;

    // Forgets every step and the document's changes noted so far: the document as it stands
    // is the first state. False when the copy it keeps of that state cannot be had (the
    // history then stays unstarted).
    bool start(Document& document);
    bool started() const { return started_; }

    // Ends a step: what the document changed since the state the last step left becomes a
    // step (and nothing can be redone any more). True when a step was made.
    bool record(Document& document);

    // Takes the document back over the last step, or forward over the step last undone.
    // False when there is none. *repaint is set to the area that changed.
    bool undo(Document& document, Rect* repaint);
    bool redo(Document& document, Rect* repaint);

    int undo_steps() const { return static_cast<int>(cursor_); }
    int redo_steps() const { return static_cast<int>(steps_.size() - cursor_); }

    // The shown frame as the last step left it (the document without a change under way).
    const Image& state() const { return state_[state_current_]; }
    // Every frame as the last step left them.
    const std::vector<Image>& state_frames() const { return state_; }
    // The planes of the frames as the last step left them.
    int state_planes() const { return state_planes_; }

    // Bytes the steps take, the copy of the state left out.
    size_t memory_bytes() const { return memory_bytes_; }

    // Back to unstarted, with no steps.
    void reset();

private:
    enum class Kind { Packed, Whole, Frames, Shown };
    struct Step {
        Kind kind = Kind::Packed;
        Rect area;                  // pixels; for a packed step its x and width are whole bytes
        int frame = 0;              // packed: the frame; frames: the one inserted or removed
        int other_current = 0;      // whole, frames, shown: the frame shown on the other side
        int planes = 1;             // packed: the frame's planes; whole: those on the other side
        std::vector<uint8_t> runs;  // packed: the bytes state ^ document, as runs
        std::vector<Image> other;   // whole: the frames on the other side of the step
        Image held;                 // frames: the frame while it is out of the document
        size_t bytes() const {
            size_t n = runs.capacity() + held.memory_bytes() + sizeof(Step);
            for (const Image& image : other) n += image.memory_bytes() + sizeof(Image);
            return n;
        }
    };
    bool record_frames(Document& document, FrameChange&& change);
    bool copy_state(const Document& document);

    // Applies a step to the document and the state in either direction.
    bool apply(Step& step, Document& document, Rect* repaint);
    void push(Step&& step);

    std::deque<Step> steps_;
    size_t cursor_ = 0;  // steps_[0 .. cursor_) can be undone
    size_t memory_bytes_ = 0;
    std::vector<Image> state_;
    int state_current_ = 0;
    int state_planes_ = 1;
    bool started_ = false;
};
