// Drawing in symmetry: a point or a shape of the page and its mirror images about the page's
// centre lines (column x goes with width - 1 - x, row y with height - 1 - y).
#pragma once
#include "image/image.h"

// Going round: off, mirrored left and right, mirrored top and bottom, both.
enum class Symmetry { Off, LeftRight, TopBottom, Both };

Symmetry next_symmetry(Symmetry symmetry);

// A place a rectangle or one of its mirror images takes, and whether that copy is mirrored.
struct MirrorPlace {
    Rect rect;
    bool left_right = false;
    bool top_bottom = false;
};

// The places a rectangle of a page_width x page_height page and its mirror images take, the
// rectangle itself first: 1, 2 or 4 of them, as the symmetry has (a rectangle on a centre
// line meets its own mirror image there, so places may coincide). Returns how many.
int mirror_places(Symmetry symmetry, int page_width, int page_height, Rect rect, MirrorPlace out[4]);

// A shape with its top-left at (x, y) and its mirror images gathered into one: *ink is set
// where any copy has ink and *cover where any copy lies, both over *area, the rectangle the
// copies take together within the page (all three empty when none lies on it). False
// (nothing changed) when the memory cannot be had.
bool gather_mirrored(const Image& shape, int x, int y, int page_width, int page_height, Symmetry symmetry,
                     Image* ink, Image* cover, Rect* area);
