// Shapes dragged from one cell to another (the line, the box): the band while it is dragged
// and the ink at the release come from one walk of the shape's cells, so the band always
// shows what is drawn.
//
// A new shape tool is a file of its own: a walk of its cells between the two ends, a Shape
// naming it, and an entry point that runs run_shape; the entry point is declared in
// tools/shape_tools.h, the file named in CMakeLists.txt's sources, and a row in the key map
// runs it. tools/line_tool.cpp and tools/box_tool.cpp are two; a shape that does more at a
// move or a release (the title's size, say) derives from ShapeTool in the same file.
#pragma once
#include <cstdint>
#include <functional>

#include "tools/band.h"
#include "tools/tool_loop.h"

// The colour of the line's and the box's band.
constexpr uint8_t BAND_COLOUR = 14;

// Called for each cell of a shape, as image pixels.
using CellPlot = std::function<void(int x, int y)>;

// How a shape's two ends are taken.
enum class ShapeEnds {
    // From the left button's press to its release, anywhere the pointer goes (the event
    // loop's limits keep it on the canvas); the band shows only over shown cells.
    Points,
    // Two opposite corner cells, from a press of any button to the release: the pointer
    // may go a cell past the canvas and the corners a cell past the image's right and
    // bottom edges (what a ring round the whole image needs), where the band shows too.
    Corners,
};

struct Shape {
    const PointerShape* pointer;
    ShapeEnds ends;
    // Calls plot for every cell of the shape between the two ends, each as often as the
    // band drawn by XOR needs (a cell walked twice shows as not drawn).
    void (*walk)(int x1, int y1, int x2, int y2, const CellPlot& plot);
};

// The drag of a shape: its band in the colour while dragged; at the release the shape's
// cells are set in the document (cut at its edges) and shown.
class ShapeTool : public Tool {
public:
    ShapeTool(ToolContext page, const Shape& shape, uint8_t band_colour = BAND_COLOUR, bool takes_whole_image = false);
    bool pointer_limits(int16_t& max_x, int16_t& max_y) const override;
    void on_press(int x, int y) override;
    void on_release(int x, int y) override;
    void draw_band(int x, int y) const override;

protected:
    const Shape& shape_;
    const uint8_t band_colour_;
    int anchor_x_ = 0, anchor_y_ = 0;
};

// Runs one drag of the shape: one shape drawn, or none after Esc.
void run_shape(ToolContext page, const Shape& shape);
