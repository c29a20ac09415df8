// A page made with its clear image.
#include "canvas/page.h"

#include <utility>

Page::Page() {
    Image clear;
    clear.create(Document::DEFAULT_WIDTH, Document::DEFAULT_HEIGHT);
    document_.replace(std::move(clear));
    document_.take_changed();
}
