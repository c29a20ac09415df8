// The history of a document: steps by rectangle and whole steps, undone and redone exactly.
#include "image/history.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
// The result of take_changed() is dropped on purpose: the replace() above belongs to the setup and
// should not be left waiting as a change for the history to record.
Document document_of(int width, int height) {
    Document document;
    Image image;
    EXPECT_TRUE(image.create(width, height));
    document.replace(std::move(image));
    document.take_changed();
    return document;
}

// Goes through assign() and checks its result, since a copy that failed would make the later
// comparisons say nothing about the history.
Image copy_of(const Image& image) {
    Image copy;
    EXPECT_TRUE(copy.assign(image));
    return copy;
}
}  // namespace

// Keeps its own full copy of the image after each recorded step and compares the history with
// these copies, backwards and then forwards. The fixed seed lets a failing sequence be run again.
TEST(History, RandomStepsOfEveryKindAreUndoneAndRedoneToTheExactImages) {
    Document document = document_of(61, 37);
    History history;
    ASSERT_TRUE(history.start(document));
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be above 0. The sizes made below are 1 + below(...), which keeps
    // the width and height usable as n.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Image> states;
    states.push_back(copy_of(document.image()));
    for (int step = 0; step < 60; ++step) {
        const int kind = below(5);
        const int w = document.width(), h = document.height();
        if (kind == 0) {
            // The limit is drawn anew on each pass, so between 1 and 20 pixels are set, and short
            // runs are likelier than long ones.
            for (int i = 0; i < 1 + below(20); ++i) document.set(below(w), below(h), below(2) == 0);
        } else if (kind == 1) {
            // The rectangle may start up to 5 pixels outside the left or top edge, run past the
            // other edges, or have a width or height of 0.
            document.fill(Rect{below(w) - 5, below(h) - 5, below(30), below(30)}, below(2) == 0);
        } else if (kind == 2) {
            // The corner lies inside the image and both sides are at least 1, so the block keeps
            // at least one pixel after being cut at the edges.
            Image block = document.image().copy(Rect{below(w), below(h), 1 + below(20), 1 + below(20)});
            if (!block.empty()) document.paste(block, below(w) - 3, below(h) - 3, PasteMode::Replace);
        } else if (kind == 3) {
            ASSERT_TRUE(document.resize(1 + below(90), 1 + below(60)));
        } else {
            Image other;
            ASSERT_TRUE(other.create(1 + below(70), 1 + below(50)));
            other.fill(Rect{1, 1, 5, 5}, true);
            document.replace(std::move(other));
        }
        // A round that changed nothing adds neither a step nor a copy, so states[i] stays the
        // image after i recorded steps.
        if (history.record(document)) states.push_back(copy_of(document.image()));
        // Checked even when record() reported no change, which catches a change that it failed to
        // notice.
        ASSERT_TRUE(history.state() == document.image());
    }
    ASSERT_GT(states.size(), 40u);
    // states[0] is the starting image, hence one step fewer than states. This also requires that
    // no step has been dropped for exceeding the count kept.
    ASSERT_EQ(history.undo_steps(), static_cast<int>(states.size()) - 1);
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history.undo(document, nullptr));
        ASSERT_TRUE(document.image() == states[i - 1]) << "after undoing to state " << i - 1;
    }
    EXPECT_FALSE(history.undo(document, nullptr));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.redo(document, nullptr));
        ASSERT_TRUE(document.image() == states[i]) << "after redoing to state " << i;
    }
    EXPECT_FALSE(history.redo(document, nullptr));
}

TEST(History, AStepKeepsOnlyWhatItChangedAndAnUnchangedOneIsNone) {
    Document document = document_of(2048, 2048);
    History history;
    ASSERT_TRUE(history.start(document));
    document.set(1000, 1000, true);
    ASSERT_TRUE(history.record(document));
    EXPECT_LT(history.memory_bytes(), 256u) << "one pixel of a 512 KB image";
    // The pixel was already set in the recorded image, so clearing and setting it touches a
    // rectangle but ends with the same pixels.
    document.set(1000, 1000, false);
    document.set(1000, 1000, true);
    EXPECT_FALSE(history.record(document)) << "set and cleared back: no change";
    // The same with the whole image touched: filled, cleared and the one pixel set again, it
    // matches the recorded state, and the count stays at 1.
    document.fill(Rect{0, 0, 2048, 2048}, true);
    document.fill(Rect{0, 0, 2048, 2048}, false);
    document.set(1000, 1000, true);
    EXPECT_FALSE(history.record(document));
    EXPECT_EQ(history.undo_steps(), 1);
}

TEST(History, TheOldestStepsGoPastTheCountKept) {
    Document document = document_of(40, 40);
    History history;
    ASSERT_TRUE(history.start(document));
    for (int i = 0; i < History::STEPS_KEPT + 10; ++i) {
        // Flips one pixel a step, going along the rows: i = 45 flips (5, 1). Because the pixel is
        // inverted, not set, each step is a real change even if the positions come round again.
        document.set(i % 40, (i / 40) % 40, !document.get(i % 40, (i / 40) % 40));
        ASSERT_TRUE(history.record(document));
    }
    EXPECT_EQ(history.undo_steps(), History::STEPS_KEPT);
    EXPECT_EQ(history.redo_steps(), 0);
}
