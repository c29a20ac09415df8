// What a page's journal holds: the GROB text of its image, or of every frame as a list.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"

class Page;

// Copies every frame of a page of frames (none for a page of one frame); false without
// the memory.
bool copy_frames_of(const Page& page, std::vector<Image>& frames);

// The journal's text: the list of the frames when there are any, else the image's GROB text
// as F2 would save it ("" when out of memory).
std::string journal_text(const Image& image, const std::vector<Image>& frames);

// A journal's image size as the start question names it: "159 x 93", or for a grey image
// of planes stacked in it "159 x 93 in 4 levels".
std::string journal_size_text(const Image& image, int planes);
