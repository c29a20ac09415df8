// The box tool: a ring of cells through the corners of a press and its release, or every
// cell between them when shapes are filled.
#include <algorithm>

#include "device/mouse.h"
#include "tools/drawing_style.h"
#include "tools/shape_tool.h"
#include "tools/shape_tools.h"

namespace {
// A box released on its start cell walks it and the cells above and below it.
const Shape BOX = {&BoxPointer, ShapeEnds::Corners,
                   [](int x1, int y1, int x2, int y2, const CellPlot& plot) { walk_ring(x1, y1, x2, y2, plot); }};

// Filled (F9): every cell from corner to corner.
const Shape FILLED_BOX = {&BoxPointer, ShapeEnds::Corners, [](int x1, int y1, int x2, int y2, const CellPlot& plot) {
                              for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                                  for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) plot(x, y);
                          }};
}  // namespace

void box_tool(Page& page) { run_shape(tool_context(page), drawing_style().filled ? FILLED_BOX : BOX); }
