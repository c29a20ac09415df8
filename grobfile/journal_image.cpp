// A journal's bytes through the one image reader.
#include "grobfile/journal_image.h"

#include "formats/image_reader.h"

bool read_journal_image(const JournalEntry& entry, Image* image, std::string* bytes) {
    std::string own;
    std::string& read = bytes != nullptr ? *bytes : own;
    ImageFacts facts;
    return !entry.linked && journal_read(entry, &read) &&
           read_image_bytes(read.data(), read.size(), *image, facts) == 0 && !image->empty();
}
