// A journal's bytes through the one image reader, or as a list of GROBs.
#include "grobfile/journal_image.h"

#include "formats/grob_list.h"
#include "formats/image_reader.h"

// Reads a journal's bytes, then tries them as a list of GROBs before falling back to the single
// image reader. Bytes that look like a list but fail to parse are not tried as one image.
bool read_journal_image(const JournalEntry& entry, Image* image, std::string* bytes, std::vector<Image>* frames) {
    std::string own;
    std::string& read = bytes != nullptr ? *bytes : own;
    if (entry.linked || !journal_read(entry, &read)) return false;
    if (is_grob_list(read)) {
        std::vector<Image> list;
        std::string why;
        // The first frame is copied into image before the list is moved out.
        if (!read_grob_list(read, list, why) || !image->assign(list[0])) return false;
        if (frames != nullptr) *frames = std::move(list);
        return true;
    }
    ImageFacts facts;
    return read_image_bytes(read.data(), read.size(), *image, facts) == 0 && !image->empty();
}
