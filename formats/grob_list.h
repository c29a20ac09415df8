// A calculator list of GROBs of one size in a text file: an animation's frames. The
// "%%HP: T(3)A(D)F(.);" line, "{", each frame as "GROB W H DIGITS" on a line of its own, "}".
// And a sheet: the frames side by side, left to right, in one image.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"

// Frames a list holds at most.
constexpr int GROB_LIST_MAX_FRAMES = 256;

// True when the bytes are a list: after white space and an optional "%%HP:" line, a "{".
bool is_grob_list(const std::string& bytes);

// Reads a list's frames (white space as for a GROB; the header line optional). True with
// the frames; false with *why said for a list of no GROB, of more than the frames a list
// holds, with a GROB that cannot be read, or whose GROBs differ in size (the first that
// differs named by its number and size).
bool read_grob_list(const std::string& bytes, std::vector<Image>& frames, std::string& why);

// The list's text for the frames (empty when the memory cannot be had).
std::string grob_list_bytes(const std::vector<Image>& frames);

// The frames left to right in one image; empty when there are none or no memory.
Image frames_sheet(const std::vector<Image>& frames);

// Cuts an image into `count` frames of equal width, left to right. False when the width is
// no multiple of the count, the count is not 1 .. GROB_LIST_MAX_FRAMES, or no memory.
bool cut_sheet(const Image& sheet, int count, std::vector<Image>& frames);
