// A journal's image read back, for the start question and for --recover alike.
#pragma once
#include <string>

#include "image/image.h"
#include "services/journal.h"

// Reads a found or kept journal's image. False for a journal that is a link, that cannot be
// read, or that does not read as an image of at least one pixel: such a one is set aside.
// The journal's bytes go into *bytes when given.
bool read_journal_image(const JournalEntry& entry, Image* image, std::string* bytes = nullptr);
