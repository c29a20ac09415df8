// The shape tools, one file each over tools/shape_tool.h; the key map runs them.
#pragma once

class Page;

// Draws one straight line of cells from the left button's press to its release.
void line_tool(Page& page);
// Draws one ring of cells through the corners of a press and its release.
void box_tool(Page& page);
// Draws the ellipse whose box has its corners at a press and its release.
void ellipse_tool(Page& page);
