// Editing by hand in the event loop: the pen, the arrow keys, zoom and a new image.
#pragma once
#include <cstdint>

#include "shell/shell.h"

class Page;
class View;

enum class StepDirection { Up, Down, Left, Right };

// Paints or clears the cell under the pointer while a button is down or after Enter/Space.
void pen_pass(Page& page, EventLoopState& state);

// Moves the pointer by one cell; at the canvas's edge the view scrolls by one instead.
void step_pointer(View& view, StepDirection direction);

// Steps the zoom one level up or down (nothing at the last level), keeping the view's
// origin as far as the document allows.
void zoom_in(Page& page);
void zoom_out(Page& page);

// Steps the zoom by levels (up for a closer look; stops at the first and the last) so that
// the image pixel at the screen point stays under it, as far as the document allows.
void zoom_at(Page& page, int levels, int screen_x, int screen_y);

// Ctrl+wheel: zooms by the notches turned with Ctrl held, about the canvas point under the
// pointer.
void zoom_by_wheel(Page& page);

// Clears the whole image, keeping its size (F12).
void new_image(Page& page);
