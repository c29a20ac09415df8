// The line tool: a straight line of cells from the left button's press to its release.
#include "device/mouse.h"
#include "tools/shape_tool.h"
#include "tools/shape_tools.h"

namespace {
const Shape LINE = {&LinePointer, ShapeEnds::Points,
                    [](int x1, int y1, int x2, int y2, const CellPlot& plot) { walk_line(x1, y1, x2, y2, 1, plot); }};
}  // namespace

void line_tool(Page& page) { run_shape(tool_context(page), LINE); }
