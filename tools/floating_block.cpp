// A floating block: its outline follows the pointer, the transform keys change it.
#include "tools/floating_block.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/readout.h"
#include "canvas/redraw.h"
#include "canvas/view.h"
#include "device/console.h"
#include "device/mouse.h"
#include "image/transform.h"
#include "tools/region.h"

// A code that gives None is the only kind float_block offers to other_key, so a caller never sees
// X, Y, R or I.
BlockTransform transform_of_key(uint8_t code) {
    switch (code) {
    case 'X': case 'x': return BlockTransform::MirrorLeftRight;
    case 'Y': case 'y': return BlockTransform::FlipTopBottom;
    case 'R': case 'r': return BlockTransform::TurnClockwise;
    case 'I': case 'i': return BlockTransform::Invert;
    default: return BlockTransform::None;
    }
}

bool apply_transform(BlockTransform transform, Image& block) {
    switch (transform) {
    case BlockTransform::MirrorLeftRight: mirror_left_right(block); return true;
    case BlockTransform::FlipTopBottom: flip_top_bottom(block); return true;
    // The one transform whose failure is passed on; the others report success unconditionally.
    case BlockTransform::TurnClockwise: return turn_clockwise(block);
    case BlockTransform::Invert: invert(block); return true;
    case BlockTransform::None: return true;
    }
    return true;
}

namespace {

void hold_pointer_for(const Image& block) { hold_pointer_for_block(block.width(), block.height()); }

// Drawing the same outline twice restores the pixels, so each erase must use the position and
// block size of the draw before it.
void xor_outline(int x, int y, const Image& block) { xor_block_outline(x, y, block.width(), block.height()); }

}  // namespace

// Each pass takes at most one key, then polls the mouse, scrolls, moves the outline and looks for
// a finished click. Transforms made before Esc stay in the block, while x and y are written only
// on a drop.
int16_t float_block(Image& block, int& x, int& y, const FloatingKey& other_key, std::vector<BlockTransform>* done) {
    hold_pointer_for(block);
    // NO_OUTLINE means nothing is drawn yet, so there is nothing to erase.
    int previous_x = NO_OUTLINE, previous_y = NO_OUTLINE;
    bool pressed = false;
    bool cancelled = false;
    bool finished = false;
    while (!finished) {
        update_readout();
        if (const int key = take_tool_key(); key != NO_TOOL_KEY) {
            const uint8_t code = static_cast<uint8_t>(key);
            if (code == KEY_ESC) {
                cancelled = true;
                finished = true;
            } else {
                // The outline of the old shape goes before the block changes.
                const bool shown = previous_x != NO_OUTLINE;
                if (shown) xor_outline(previous_x, previous_y, block);
                const BlockTransform transform = transform_of_key(code);
                if (transform != BlockTransform::None) {
                    // A turn that failed is not noted, so done lists just the transforms the block
                    // really went through.
                    if (apply_transform(transform, block) && done) done->push_back(transform);
                } else if (other_key) {
                    other_key(code, block);
                }
                // The key may have changed the block's size, a turn swapping width and height, so
                // the pointer's limits are set anew.
                hold_pointer_for(block);
                if (shown) xor_outline(previous_x, previous_y, block);
            }
        }
        if (finished) break;
        the_mouse.poll();
        // The wheel scrolls the view under the floating block, as it does while a block is placed.
        int columns = 0, rows = 0;
        take_scroll(columns, rows);
        const int to_x = the_view.origin_x() + columns, to_y = the_view.origin_y() + rows;
        if ((columns != 0 || rows != 0) && the_view.moves_to(to_x, to_y)) {
            if (previous_x != NO_OUTLINE) xor_outline(previous_x, previous_y, block);
            the_view.move_to(to_x, to_y);
            the_view.paint_all();
            // The outline was erased before the repaint; forgetting its place makes the test below
            // draw it afresh instead of erasing one that is gone.
            previous_x = previous_y = NO_OUTLINE;
        }
        // Two mouse units make one step across, so x 100 and 101 both give 50; y is used as it is.
        const int px = the_view.column_at(the_mouse.x() / 2);
        const int py = the_view.row_at(the_mouse.y());
        if (px != previous_x || py != previous_y) {
            if (previous_x != NO_OUTLINE) xor_outline(previous_x, previous_y, block);
            previous_x = px;
            previous_y = py;
            xor_outline(previous_x, previous_y, block);
        }
        if (the_mouse.buttons() != 0 && !pressed) pressed = true;
        // The drop comes on release, after a press seen in this loop, and lands where the outline
        // is then.
        if (pressed && the_mouse.buttons() == 0) {
            x = previous_x;
            y = previous_y;
            finished = true;
        }
    }
    if (previous_x != NO_OUTLINE) xor_outline(previous_x, previous_y, block);
    // After a drop the buttons are already up, but Esc can arrive with one still held.
    if (cancelled) wait_for_release();
    the_mouse.set_x_range(0, 634);
    the_mouse.set_y_range(0, 199);
    return cancelled ? 1 : 0;
}
