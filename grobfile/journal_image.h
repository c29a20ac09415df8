// A journal's image read back, for the start question and for --recover alike.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"
#include "services/journal.h"

// Reads a found or kept journal's image. False for a journal that is a link, that cannot be
// read, or that does not read as an image of at least one pixel: such a one is set aside.
// The journal's bytes go into *bytes when given. A journal of a page of frames (a list of
// GROBs) gives its first frame as the image and every frame in *frames when given.
bool read_journal_image(const JournalEntry& entry, Image* image, std::string* bytes = nullptr,
                        std::vector<Image>* frames = nullptr);
