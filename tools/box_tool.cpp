// The box tool: a ring of cells through the corners of a press and its release.
#include "device/mouse.h"
#include "tools/shape_tool.h"
#include "tools/shape_tools.h"

namespace {
// A box released on its start cell walks it and the cells above and below it.
const Shape BOX = {&BoxPointer, ShapeEnds::Corners,
                   [](int x1, int y1, int x2, int y2, const CellPlot& plot) { walk_ring(x1, y1, x2, y2, plot); }};
}  // namespace

void box_tool(Page& page) { run_shape(tool_context(page), BOX); }
