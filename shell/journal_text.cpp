// A journal's text, as a save of the whole page writes it.
#include "shell/journal_text.h"

#include "canvas/page.h"
#include "formats/grob_format.h"
#include "formats/grob_list.h"

bool copy_frames_of(const Page& page, std::vector<Image>& frames) {
    const Document& document = page.document();
    frames.clear();
    if (document.frame_count() < 2) return true;
    frames.resize(document.frames().size());
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].assign(document.frames()[i])) return false;
    }
    return true;
}

std::string journal_text(const Image& image, const std::vector<Image>& frames) {
    return frames.empty() ? grob_bytes(image) : grob_list_bytes(frames);
}

std::string journal_size_text(const Image& image, int planes) {
    std::string text = std::to_string(image.width()) + " x ";
    if (planes < 2 || image.height() % planes != 0) return text + std::to_string(image.height());
    return text + std::to_string(image.height() / planes) + " in " + std::to_string(1 << planes) + " levels";
}
