// Block placement: a block's outline follows the pointer until a click drops it.
#pragma once
#include "tools/tool_loop.h"

// The placement of a width x height block of cells (0 x 0: a point pick, with no outline
// to see); after the click, (x, y) is the image pixel of its top-left cell. One that turns
// pages ends on a page key as well (a floating block carried to another page).
class BlockPlacement : public Tool {
public:
    BlockPlacement(ToolContext page, int width, int height, const PointerShape* pointer = nullptr,
                   bool turns_pages = false);
    // Keeps the pointer where the outline stays on the canvas, as far as it fits.
    bool pointer_limits(int16_t& max_x, int16_t& max_y) const override;
    void on_release(int x, int y) override;
    void draw_band(int x, int y) const override;

    int x = 0, y = 0;

protected:
    int width_, height_;
};
