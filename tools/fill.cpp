// Flood fill: a span fill over the framebuffer with its pending points on a PointStack.
#include "tools/fill.h"

#include "canvas/canvas.h"
#include "device/mouse.h"
#include "device/screen.h"
#include "tools/region.h"

int16_t PointStack::push(int16_t x, int16_t y) {
    if (count_ >= POINT_STACK_CAPACITY) return 0;
    points_[count_++] = Point{x, y};
    return 1;
}

int16_t PointStack::pop(int16_t& x, int16_t& y) {
    if (count_ == 0) return 0;
    --count_;
    x = points_[count_].x;
    y = points_[count_].y;
    return 1;
}

namespace {
void change_cell(int16_t x, int16_t y, int16_t n) {
    if (n == INK_COLOUR) {
        draw_cell(x, y, INK_COLOUR, DRAW_SET);
    } else {
        draw_cell(x, y, BLANK_COLOUR, DRAW_SET);
        put_pixel(x, y, GRID_COLOUR, DRAW_SET);
    }
}

// Gives a run of c-coloured cells one point, for the first of its cells seen.
void test_neighbour(PointStack& stack, int16_t nx, int16_t ny, uint8_t c, bool& armed) {
    if (get_pixel(nx, ny) != c) {
        armed = true;
    } else if (armed) {
        armed = false;
        stack.push(nx, ny);
    }
}
}  // namespace

void flood_fill(PointStack& stack, int16_t x0, int16_t y0, uint8_t c, int16_t n) {
    stack.push(x0, y0);
    int16_t x, y;
    while (stack.count() > 0) {
        bool above = true, below = true;
        stack.pop(x, y);
        int16_t up = static_cast<int16_t>(y - zoom);
        int16_t down = static_cast<int16_t>(y + zoom);
        for (int16_t cx = x; cx < 318 && get_pixel(cx, y) == c; cx = static_cast<int16_t>(cx + zoom)) {
            change_cell(cx, y, n);
            test_neighbour(stack, cx, up, c, above);
            test_neighbour(stack, cx, down, c, below);
        }
        above = below = true;
        for (int16_t cx = static_cast<int16_t>(x - zoom); cx >= 0 && get_pixel(cx, y) == c;
             cx = static_cast<int16_t>(cx - zoom)) {
            change_cell(cx, y, n);
            test_neighbour(stack, cx, up, c, above);
            test_neighbour(stack, cx, down, c, below);
        }
    }
}

void fill_tool() {
    PointStack stack;
    the_mouse.set_pointer(FillPointer, 0, 0);
    int16_t x, y;
    if (place_block(x, y, 0, 0) == 0) {
        the_mouse.hide();
        x = snap(x);
        y = snap(y);
        if (x > 316) x = 316;
        if (y > 183) y = 183;
        x = snap(x);
        y = snap(y);
        uint8_t c = get_pixel(x, y);
        int16_t n = static_cast<int16_t>(40 - c);
        flood_fill(stack, x, y, c, n);
        the_mouse.show();
    }
    the_mouse.set_pointer(ArrowPointer, 0, 0);
}
