// The title's details: "131 x 64 - zoom 3", how drawing lays ink, a floating block's paste
// mode, "- region 10 x 3" during a drag, "- page 2 of 3" among several pages, the frame and
// a grey page's levels and the pen's ("- grey 4, level 2").
#include "canvas/title.h"

#include <cstdio>
#include <string>

#include "canvas/page.h"
#include "pc/machine.h"

namespace {
// What the title says of how drawing lays ink and of a floating block: the editor's, not a page's.
std::string drawing_text;
std::string block_text;
bool live = false;

// Adds " - part" to the details when the part says anything and there is room.
void add_detail(char* details, size_t size, const std::string& part) {
    const size_t length = std::char_traits<char>::length(details);
    if (part.empty() || length >= size) return;
    std::snprintf(details + length, size - length, " - %s", part.c_str());
}
}  // namespace

void title_refresh(const Page& page) {
    const PageTitle& title = page.title();
    if (!title.shown) return;  // a page not shown changes nothing of the window
    char details[160];
    std::snprintf(details, sizeof details, "%d x %d - zoom %d", page.document().width(), page.document().height(),
                  page.view().zoom());
    add_detail(details, sizeof details, drawing_text);
    add_detail(details, sizeof details, block_text);
    if (live) add_detail(details, sizeof details, "live");
    if (title.region_width >= 0) {
        add_detail(details, sizeof details,
                   "region " + std::to_string(title.region_width) + " x " + std::to_string(title.region_height));
    }
    if (title.count > 1)
        add_detail(details, sizeof details, "page " + std::to_string(title.number) + " of " + std::to_string(title.count));
    const Document& document = page.document();
    if (document.frame_count() > 1) {
        add_detail(details, sizeof details,
                   "frame " + std::to_string(document.current_frame() + 1) + " of " +
                       std::to_string(document.frame_count()));
    }
    if (document.grey()) {
        add_detail(details, sizeof details,
                   "grey " + std::to_string(document.levels()) + ", level " + std::to_string(document.pen_level()));
    }
    machine_set_title_details(details, title.changed);
}

void title_note_changed(Page& page, bool changed) {
    page.title().changed = changed;
    title_refresh(page);
}

void title_note_region(Page& page, int width, int height) {
    page.title().region_width = width;
    page.title().region_height = height;
    title_refresh(page);
}

void title_note_drawing(const Page& page, const std::string& text) {
    drawing_text = text;
    title_refresh(page);
}

void title_note_block(const Page& page, const std::string& text) {
    block_text = text;
    title_refresh(page);
}

void title_note_live(const Page& page, bool on) {
    live = on;
    title_refresh(page);
}

void title_reset() {
    live = false;
    drawing_text.clear();
    block_text.clear();
}
