// The ellipse of a bounding box, as its one-pixel outline and as a filled shape.
#pragma once
#include "image/image.h"

// The outline of the ellipse that fits a width x height box, as an image of that size: each
// pixel of the curve is the one nearest to the true ellipse through the centres of the box's
// outermost pixels, so it touches all four sides, is symmetric about both centre lines, is
// closed with neighbours across sides or corners, and takes no pixel that the curve does not
// need (no doubled corner). A square box gives a circle; a box one or two pixels across is
// set whole. Empty when the size does not fit an image or its memory cannot be had.
Image ellipse_outline(int width, int height);

// The same outline with every pixel inside it set too.
Image ellipse_filled(int width, int height);
