// The title's details: "131 x 64 - zoom 3", and "- region 10 x 3" during a drag.
#include "canvas/title.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "canvas/view.h"
#include "pc/machine.h"

namespace {
bool image_changed_now = false;
int region_width = -1;
int region_height = 0;
}  // namespace

void title_refresh() {
    char details[96];
    int length = std::snprintf(details, sizeof details, "%d x %d - zoom %d", the_document.width(),
                               the_document.height(), zoom);
    if (region_width >= 0 && length > 0 && length < static_cast<int>(sizeof details)) {
        std::snprintf(details + length, sizeof details - static_cast<size_t>(length), " - region %d x %d",
                      region_width, region_height);
    }
    machine_set_title_details(details, image_changed_now);
}

void title_note_changed(bool changed) {
    image_changed_now = changed;
    title_refresh();
}

void title_note_region(int width, int height) {
    region_width = width;
    region_height = height;
    title_refresh();
}

void title_reset() {
    image_changed_now = false;
    region_width = -1;
    region_height = 0;
}
