// Undo and redo over a document: each step keeps only what it changed, as the changed
// bytes of its rectangle packed into runs, or the whole image before a change of size.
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

    // Forgets every step: the document as it stands is the first state. False when the
    // copy it keeps of that state cannot be had (the history then stays unstarted).
    bool start(const Document& document);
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

    // The image as the last step left it (the document without a change under way).
    const Image& state() const { return state_; }

    // Bytes the steps take, the copy of the state left out.
    size_t memory_bytes() const { return memory_bytes_; }

    // Back to unstarted, with no steps.
    void reset();

private:
    struct Step {
        Rect area;                  // pixels; for a packed step its x and width are whole bytes
        std::vector<uint8_t> runs;  // packed: the bytes state ^ document, as runs
        Image other;                // a whole step: the image on the other side of the step
        bool whole = false;
        size_t bytes() const { return runs.capacity() + other.memory_bytes() + sizeof(Step); }
    };

    // Applies a step to the document and the state in either direction.
    bool apply(Step& step, Document& document, Rect* repaint);
    void push(Step&& step);

    std::deque<Step> steps_;
    size_t cursor_ = 0;  // steps_[0 .. cursor_) can be undone
    size_t memory_bytes_ = 0;
    Image state_;
    bool started_ = false;
};
