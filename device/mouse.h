// The mouse over the INT 33h driver, its one instance the_mouse, and the pointer shapes.
#pragma once
#include <cstdint>

// A graphics pointer: screen mask rows 0..15, then cursor mask rows 0..15; bit 15 leftmost.
struct PointerShape {
    uint16_t masks[32];
};

// The five shapes, kept one after the other in this order.
extern const PointerShape POINTER_SHAPES[5];
extern const PointerShape& ArrowPointer;
extern const PointerShape& SelectPointer;
extern const PointerShape& FillPointer;
extern const PointerShape& LinePointer;
extern const PointerShape& BoxPointer;

class Mouse {
public:
    // Resets the driver and records whether it answered.
    Mouse();

    // Resets the driver again and forgets the units, as a new start of the program.
    void reset();

    // Shows the pointer once as many shows as hides have been made.
    void show();
    void hide();
    // Reads the buttons and the position.
    void poll();
    // Moves the pointer; positions, limits and moves are in the object's units.
    void move_to(int16_t x, int16_t y);
    void set_x_range(int16_t min, int16_t max);
    void set_y_range(int16_t min, int16_t max);
    // Takes the wheel's notches turned since the last take, across and down.
    void take_wheel(int& across, int& down);
    // Takes the notches turned with Ctrl held since the last take, towards a closer look.
    void take_wheel_zoom(int& in);
    // Defines the graphics pointer's masks and hot spot.
    void set_pointer(const PointerShape& shape, int16_t hot_x, int16_t hot_y);

    // A button the keyboard holds (Enter in a tool): polls report the left button down while
    // it is held, whatever the real buttons do.
    void set_key_button(bool held) { key_button_ = held; }
    bool key_button() const { return key_button_; }

    // Cells the keyboard asked the view to scroll (an arrow at the view's edge in a tool),
    // added up until taken; taking them forgets them.
    void request_scroll(int columns, int rows) {
        key_columns_ += columns;
        key_rows_ += rows;
    }
    void take_scroll_request(int& columns, int& rows) {
        columns = key_columns_;
        rows = key_rows_;
        key_columns_ = key_rows_ = 0;
    }

    int16_t present() const { return present_; }
    void use_pixel_units() { units_flag_ = 1; }
    int16_t buttons() const { return buttons_; }
    int16_t x() const { return x_; }
    int16_t y() const { return y_; }

private:
    int16_t units_flag_;
    int16_t present_;
    int16_t button_count_;
    int16_t buttons_;
    int16_t x_;
    int16_t y_;
    bool key_button_ = false;
    int key_columns_ = 0;
    int key_rows_ = 0;
};

extern Mouse the_mouse;
