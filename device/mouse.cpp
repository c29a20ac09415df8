// The Mouse class: each operation is one INT 33h call with the registers it needs.
#include "device/mouse.h"

#include "pc/mouse_driver.h"
#include "pc/mouse_wheel.h"
#include "pc/regs.h"

namespace {

// A shape with a one-pixel black outline: every see-through pixel that touches a drawn one,
// across a side or a corner, is drawn black (both masks 0), so that the white lines show
// over set cells as well as over the grid. The outline lies inside the 16 x 16 square, so
// the hot spot and the drawn pixels keep their places.
constexpr PointerShape with_outline(PointerShape shape) {
    auto drawn = [&shape](int row, int column) {
        if (row < 0 || row > 15 || column < 0 || column > 15) return false;
        uint16_t bit = static_cast<uint16_t>(0x8000 >> column);
        return !(shape.masks[row] & bit) || (shape.masks[16 + row] & bit);
    };
    PointerShape outlined = shape;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            if (drawn(row, column)) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touches = touches || drawn(row + dy, column + dx);
            if (touches) outlined.masks[row] &= static_cast<uint16_t>(~(0x8000 >> column));
        }
    }
    return outlined;
}

}  // namespace

// The shapes as drawn in white (the cursor mask) over see-through (the screen mask), each
// then given its outline.
// clang-format off
constexpr PointerShape LINE_SHAPES[5] = {
    {{0x87FF, 0x3FFF, 0x5FFF, 0x6FFF, 0x77FF, 0xFBFF, 0xFDFF, 0xFEFF, 0xFF7F, 0xFFBF, 0xFFDF, 0xFFEF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xF800, 0xC000, 0xA000, 0x9000, 0x8800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0020, 0x0010, 0x0000, 0x0000, 0x0000, 0x0000}},
    {{0x80FF, 0x3FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
      0xFF00, 0xC000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {{0x87FF, 0x3FFF, 0x5FFF, 0x6FFF, 0x77FF, 0xFBFF, 0xFDFF, 0xFEFF, 0xFF7F, 0xFFBF, 0xFFFF, 0xFF0F, 0xFF7F, 0xFF1F, 0xFF7F, 0xFF7F,
      0xF800, 0xC000, 0xA000, 0x9000, 0x8800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0000, 0x00F0, 0x0080, 0x00E0, 0x0080, 0x0080}},
    {{0x87FF, 0x3FFF, 0x5FFF, 0x6FFF, 0x77FF, 0xFBFF, 0xFDFF, 0xFEFF, 0xFF7F, 0xFFBF, 0xFFFF, 0xFF7F, 0xFF7F, 0xFF7F, 0xFF7F, 0xFF0F,
      0xF800, 0xC000, 0xA000, 0x9000, 0x8800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0000, 0x0080, 0x0080, 0x0080, 0x0080, 0x00F0}},
    {{0x87FF, 0x3FFF, 0x5FFF, 0x6FFF, 0x77FF, 0xFBFF, 0xFDFF, 0xFEFF, 0xFF7F, 0xFFBF, 0xFFFF, 0xFF1F, 0xFF6F, 0xFF1F, 0xFF6F, 0xFF1F,
      0xF800, 0xC000, 0xA000, 0x9000, 0x8800, 0x0400, 0x0200, 0x0100, 0x0080, 0x0040, 0x0000, 0x00E0, 0x0090, 0x00E0, 0x0090, 0x00E0}},
};
// clang-format on
const PointerShape POINTER_SHAPES[5] = {with_outline(LINE_SHAPES[0]), with_outline(LINE_SHAPES[1]),
                                        with_outline(LINE_SHAPES[2]), with_outline(LINE_SHAPES[3]),
                                        with_outline(LINE_SHAPES[4])};
const PointerShape& ArrowPointer = POINTER_SHAPES[0];
const PointerShape& SelectPointer = POINTER_SHAPES[1];
const PointerShape& FillPointer = POINTER_SHAPES[2];
const PointerShape& LinePointer = POINTER_SHAPES[3];
const PointerShape& BoxPointer = POINTER_SHAPES[4];

Mouse the_mouse;

static Regs call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    int33(r);
    return r;
}

// In text units the driver's coordinates are eight to a character cell.
static uint16_t to_driver(int16_t units_flag, int16_t v) {
    return units_flag ? static_cast<uint16_t>(v) : static_cast<uint16_t>(static_cast<uint16_t>(v) << 3);
}

Mouse::Mouse() { reset(); }

void Mouse::reset() {
    Regs r = call(0);
    present_ = static_cast<int16_t>(r.ax);
    button_count_ = static_cast<int16_t>(r.bx);
    buttons_ = 0;
    key_button_ = false;
    key_columns_ = key_rows_ = 0;
    units_flag_ = 0;
    x_ = 0;
    y_ = 0;
}

void Mouse::show() { call(1); }
void Mouse::hide() { call(2); }

void Mouse::poll() {
    Regs r = call(3);
    buttons_ = static_cast<int16_t>(r.bx | (key_button_ ? 1 : 0));
    x_ = static_cast<int16_t>(units_flag_ ? r.cx : r.cx >> 3);
    y_ = static_cast<int16_t>(units_flag_ ? r.dx : r.dx >> 3);
}

void Mouse::move_to(int16_t x, int16_t y) { call(4, to_driver(units_flag_, x), to_driver(units_flag_, y)); }
void Mouse::set_x_range(int16_t min, int16_t max) { call(7, to_driver(units_flag_, min), to_driver(units_flag_, max)); }
void Mouse::set_y_range(int16_t min, int16_t max) { call(8, to_driver(units_flag_, min), to_driver(units_flag_, max)); }

void Mouse::set_pointer(const PointerShape& shape, int16_t hot_x, int16_t hot_y) {
    Regs r;
    r.ax = 9;
    r.bx = static_cast<uint16_t>(hot_x);
    r.cx = static_cast<uint16_t>(hot_y);
    r.es_dx = const_cast<uint16_t*>(shape.masks);
    int33(r);
}

void Mouse::take_wheel(int& across, int& down) { mouse_wheel_take(across, down); }

void Mouse::take_wheel_zoom(int& in) { mouse_wheel_take_zoom(in); }
