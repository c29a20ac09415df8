// The whole canvas and status bar drawn again from the document.
#include "canvas/redraw.h"

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/view.h"
#include "device/mouse.h"

void show_document() {
    the_mouse.hide();
    the_view.keep_inside();
    the_view.paint_all();
    draw_status_bar();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    the_mouse.set_pointer(ArrowPointer, 0, 0);
    the_mouse.show();
    readout_refresh = 1;
}
