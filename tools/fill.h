// The flood fill and the stack of points it has still to visit.
#pragma once
#include <cstdint>
#include <memory>

#include "image/document.h"

class Page;

// A stack of image points that grows as far as memory allows.
class PointStack {
public:
    // 1 when the point was added; 0, unchanged, when no memory could be had for it.
    int16_t push(int x, int y);
    // 1 when the newest point was taken into x and y; 0, x and y untouched, when empty.
    int16_t pop(int& x, int& y);
    long count() const { return count_; }

private:
    struct Point {
        int x, y;
    };
    std::unique_ptr<Point[]> points_;
    long count_ = 0;
    long capacity_ = 0;
};

// Lets the user point at a cell and toggles the region of pixels connected to it.
void fill_tool(Page& page);

// Span fill of the document from the seed pixel: the region of pixels like the seed that
// is connected to it across sides (not corners) is set when it is clear, else cleared.
// False when the stack ran out of memory before the region was done.
bool flood_fill(Document& document, PointStack& stack, int x0, int y0);
