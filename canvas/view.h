// The view: the part of a document the canvas shows, from an origin pixel at a zoom, the
// one mapping between screen positions and image pixels, and the painting of cells.
#pragma once
#include <cstdint>
#include <utility>

#include "image/document.h"

// The screen pixels the cells may take, from the top-left corner; below is the status bar.
constexpr int CANVAS_WIDTH = 318;
constexpr int CANVAS_HEIGHT = 186;

// The zoom levels, screen pixels per image pixel, in their order.
constexpr int ZOOM_LEVELS[] = {1, 2, 3, 4, 6, 8};
constexpr int ZOOM_LEVEL_COUNT = 6;

// The zoom a view starts at.
constexpr int DEFAULT_ZOOM = 2;

class View {
public:
    // A view of the document, which outlives it, at the default zoom from its top-left.
    explicit View(const Document& document) : document_(&document) {}
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Document& document() const { return *document_; }
    int origin_x() const { return origin_x_; }
    int origin_y() const { return origin_y_; }

    // Screen pixels per image pixel: one of ZOOM_LEVELS.
    int zoom() const { return zoom_; }
    // Takes another zoom level; the caller keeps the origin inside and shows the view again.
    void set_zoom(int zoom) { zoom_ = zoom; }

    // Cells the canvas holds across and down at the zoom.
    int cells_wide() const { return CANVAS_WIDTH / zoom_; }
    int cells_high() const { return CANVAS_HEIGHT / zoom_; }

    // The image columns and rows shown: the canvas's, fewer at the document's edges.
    int columns() const;
    int rows() const;
    Rect shown() const { return Rect{origin_x_, origin_y_, columns(), rows()}; }

    // The image pixel under a screen position, shown or not (it may lie outside the image).
    int column_at(int screen_x) const { return origin_x_ + screen_x / zoom_; }
    int row_at(int screen_y) const { return origin_y_ + screen_y / zoom_; }
    // The same, false when the position is not over a shown pixel.
    bool pixel_at(int screen_x, int screen_y, int& image_x, int& image_y) const;

    // The screen position of an image pixel's cell (its top-left pixel).
    int screen_x(int image_x) const { return (image_x - origin_x_) * zoom_; }
    int screen_y(int image_y) const { return (image_y - origin_y_) * zoom_; }

    // Puts the origin at (x, y), moved up or left only as far as needed to keep the view
    // inside the document. True when the origin changed.
    bool move_to(int x, int y);
    // Whether move_to(x, y) would change the origin.
    bool moves_to(int x, int y) const;
    // Keeps the origin inside the document after a change of size or zoom.
    void keep_inside() { move_to(origin_x_, origin_y_); }

    // Paints the cells of the image area that are shown: a set cell ink all over (in grey a
    // cell of a level above 0 in its level's shade), a clear one black with the grid colour
    // at its top-left pixel.
    void paint(Rect area) const;
    // Paints the whole canvas: the shown cells, black beyond the document's edges.
    void paint_all() const;

    // Back to the origin at the image's top-left.
    void reset() { origin_x_ = origin_y_ = 0; }

    // The pointer held at the canvas's edge with a button down, for the scroll it brings:
    // whether it is, and the timer tick of the last step (or of its arrival).
    struct EdgeHold {
        bool held = false;
        uint32_t last_tick = 0;
    };
    EdgeHold& edge_hold() { return edge_hold_; }

    // Turns a shown cell's look from clear to set or back by XOR, so that doing it again
    // takes it back (a floating block shows the cells it would change this way).
    void xor_cell_look(int image_x, int image_y) const;

    // The guides, view settings that are never saved: a grid line along the top and left
    // of every 8th or 16th cell (0: none) at zoom 2 and up, and the outline just outside
    // the calculator's screen from the image's top-left, 131 x 64 or 131 x 80 (0: none).
    // Both change only the look of clear cells on them. The next setting goes round.
    int grid() const { return grid_; }
    int screen_guide_height() const { return guide_height_; }
    void next_grid() { grid_ = grid_ == 0 ? 8 : grid_ == 8 ? 16 : 0; }
    void next_screen_guide() { guide_height_ = guide_height_ == 0 ? 64 : guide_height_ == 64 ? 80 : 0; }
    static constexpr int SCREEN_GUIDE_WIDTH = 131;

    // A picture to trace, laid under the cells from the image's top-left: a clear cell
    // over a set pixel of it is shown faintly. Never part of the image, never saved.
    void set_trace(Image&& trace) { trace_ = std::move(trace); }
    void clear_trace() { trace_ = Image(); }
    bool has_trace() const { return !trace_.empty(); }

    // The onion skin: a clear cell over a set pixel of the frame before the one shown is
    // shown in a colour of its own. A setting of the view, never saved.
    bool onion_skin() const { return onion_; }
    void toggle_onion_skin() { onion_ = !onion_; }

private:
    // True when the onion skin shows the frame before's set pixel under the cell.
    bool under_onion(int x, int y) const;
    // The colour of pixel (dx, dy) of a clear cell of image pixel (x, y).
    uint8_t clear_pixel(int x, int y, int dx, int dy) const;
    // The origin moved to (x, y) as move_to would put it.
    void held_inside(int& x, int& y) const;

    const Document* document_;
    int zoom_ = DEFAULT_ZOOM;
    int origin_x_ = 0;
    int origin_y_ = 0;
    int grid_ = 0;
    int guide_height_ = 0;
    EdgeHold edge_hold_;
    Image trace_;
    bool onion_ = false;
};
