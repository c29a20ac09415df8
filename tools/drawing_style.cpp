// The drawing style and the laying of ink with its pattern and symmetry.
#include "tools/drawing_style.h"

#include "canvas/title.h"
#include "image/pattern.h"

namespace {
// The one style that the drawing functions below read afresh at each call. drawing_style() hands
// out a reference to it, so a change made through that reference does not reach the title until
// something calls show_in_title.
DrawingStyle style;

void show_in_title(const Page& page) { title_note_drawing(page, drawing_style_text()); }
}  // namespace

DrawingStyle& drawing_style() { return style; }

void drawing_style_reset() { style = DrawingStyle{}; }

std::string drawing_style_text() {
    std::string text;
    // The separator goes in front of a part only when text already holds one, so the style at
    // start-up gives an empty string.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " - ") + part; };
    if (style.filled) add("filled");
    if (style.pattern != SOLID_PATTERN)
        add("pattern " + std::to_string(style.pattern + 1) + " of " + std::to_string(PATTERN_COUNT));
    switch (style.symmetry) {
    case Symmetry::Off: break;
    case Symmetry::LeftRight: add("mirror |"); break;
    case Symmetry::TopBottom: add("mirror -"); break;
    case Symmetry::Both: add("mirror +"); break;
    }
    return text;
}

void toggle_filled(const Page& page) {
    style.filled = !style.filled;
    show_in_title(page);
}

void next_drawing_pattern(const Page& page) {
    style.pattern = next_pattern(style.pattern);
    show_in_title(page);
}

void previous_drawing_pattern(const Page& page) {
    style.pattern = previous_pattern(style.pattern);
    show_in_title(page);
}

void next_drawing_symmetry(const Page& page) {
    style.symmetry = next_symmetry(style.symmetry);
    show_in_title(page);
}

void lay_shape(ToolContext page, const Image& shape, int x, int y) {
    Image ink, cover;
    Rect area;
    // When the mirrored images cannot be gathered, or nothing of them falls in an area, the
    // document stays as it was.
    if (!gather_mirrored(shape, x, y, page.document.width(), page.document.height(), style.symmetry, &ink, &cover, &area) ||
        area.empty())
        return;
    // The mask comes after the mirroring and takes the area's place in the document, so the mirror
    // images are cut by the page's pattern and do not carry a mirrored pattern.
    mask_by_pattern(ink, area.x, area.y, style.pattern);
    page.document.paste(ink, area.x, area.y, PasteMode::Ink);
    page.view.paint(area);
}

void lay_pixel(ToolContext page, int x, int y, bool ink) {
    MirrorPlace places[4];
    const int count = mirror_places(style.symmetry, page.document.width(), page.document.height(), Rect{x, y, 1, 1}, places);
    for (int i = 0; i < count; ++i) {
        const Rect at = places[i].rect;
        // Each mirror image is tested at its own pixel, so one may get ink while another is
        // skipped. Clearing ignores the pattern, otherwise pixels between its ink could not be
        // erased.
        if (ink && !pattern_ink(style.pattern, at.x, at.y)) continue;
        page.document.set(at.x, at.y, ink);
        page.view.paint(at);
    }
}

void lay_block(ToolContext page, const Image& block, int x, int y, PasteMode mode) {
    if (style.symmetry == Symmetry::Off) {
        page.document.paste(block, x, y, mode);
        page.view.paint(Rect{x, y, block.width(), block.height()});
        return;
    }
    Image ink, cover;
    Rect area;
    if (!gather_mirrored(block, x, y, page.document.width(), page.document.height(), style.symmetry, &ink, &cover, &area) ||
        area.empty())
        return;
    if (mode == PasteMode::Replace) {
        // Where any copy lies its clear pixels clear too: the covered pixels are cleared
        // first (set, then flipped), then the copies' ink is laid.
        page.document.paste(cover, area.x, area.y, PasteMode::Ink);
        // The paste before has set every covered pixel, so this flip clears them all. Without it,
        // pixels that were clear would come out set.
        page.document.paste(cover, area.x, area.y, PasteMode::Xor);
        mode = PasteMode::Ink;
    }
    // The copies were joined into one image first, so in XOR mode a pixel where two of them
    // overlap flips once; pasted one by one they would flip it back.
    page.document.paste(ink, area.x, area.y, mode);
    page.view.paint(area);
}
