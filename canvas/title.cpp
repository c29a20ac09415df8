// The title's details: "131 x 64 - zoom 3", and "- region 10 x 3" during a drag.
#include "canvas/title.h"

#include <cstdio>

#include "canvas/page.h"
#include "pc/machine.h"

namespace {
bool image_changed_now = false;
int region_width = -1;
int region_height = 0;
}  // namespace

void title_refresh(const Page& page) {
    char details[96];
    int length = std::snprintf(details, sizeof details, "%d x %d - zoom %d", page.document().width(),
                               page.document().height(), page.view().zoom());
    if (region_width >= 0 && length > 0 && length < static_cast<int>(sizeof details)) {
        std::snprintf(details + length, sizeof details - static_cast<size_t>(length), " - region %d x %d",
                      region_width, region_height);
    }
    machine_set_title_details(details, image_changed_now);
}

void title_note_changed(const Page& page, bool changed) {
    image_changed_now = changed;
    title_refresh(page);
}

void title_note_region(const Page& page, int width, int height) {
    region_width = width;
    region_height = height;
    title_refresh(page);
}

void title_reset() {
    image_changed_now = false;
    region_width = -1;
    region_height = 0;
}
