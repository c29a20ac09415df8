// The flood fill and its fixed-capacity point stack.
#pragma once
#include <cstdint>

constexpr int16_t POINT_STACK_CAPACITY = 8000;

class PointStack {
public:
    PointStack() : count_(0) {}

    // 1 when the point was added; 0, unchanged, when the stack is full.
    int16_t push(int16_t x, int16_t y);
    // 1 when the newest point was taken into x and y; 0, x and y untouched, when empty.
    int16_t pop(int16_t& x, int16_t& y);
    int16_t count() const { return count_; }

private:
    struct Point {
        int16_t x, y;
    };
    Point points_[POINT_STACK_CAPACITY];
    int16_t count_;
};

// Lets the user point at a cell and toggles the region of cells connected to it.
void fill_tool();

// Span fill from the seed cell (x0, y0) of colour c: sets the region when n is 15,
// else clears it.
void flood_fill(PointStack& stack, int16_t x0, int16_t y0, uint8_t c, int16_t n);
