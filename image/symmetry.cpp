// A point or a shape and its mirror images about the page's centre lines.
#include "image/symmetry.h"

#include "image/transform.h"

// Works out where a rectangle's mirror images fall on a page and merges a shape's copies at those
// places into one ink image and one cover image. mirror_places() supplies the rectangles and flip
// flags, and gather_mirrored() turns them into pixels. The cover records where copies lie even if
// their pixels are clear, which the ink alone cannot tell.
Symmetry next_symmetry(Symmetry symmetry) {
    switch (symmetry) {
        case Symmetry::Off: return Symmetry::LeftRight;
        case Symmetry::LeftRight: return Symmetry::TopBottom;
        case Symmetry::TopBottom: return Symmetry::Both;
        case Symmetry::Both: return Symmetry::Off;
    }
    return Symmetry::Off;
}

int mirror_places(Symmetry symmetry, int page_width, int page_height, Rect rect, MirrorPlace out[4]) {
    const bool across = symmetry == Symmetry::LeftRight || symmetry == Symmetry::Both;
    const bool down = symmetry == Symmetry::TopBottom || symmetry == Symmetry::Both;
    int count = 0;
    // The unflipped pass comes first, so out[0] is the rectangle itself; with both symmetries the
    // left-right image follows, then the top-bottom one, then the one flipped both ways.
    for (int flip_y = 0; flip_y <= (down ? 1 : 0); ++flip_y)
        for (int flip_x = 0; flip_x <= (across ? 1 : 0); ++flip_x) {
            Rect place = rect;
            // On a page 100 wide, x = 10 and width 20 give 70: columns 10 to 29 land on 70 to 89.
            if (flip_x) place.x = page_width - rect.x - rect.width;
            if (flip_y) place.y = page_height - rect.y - rect.height;
            out[count++] = MirrorPlace{place, flip_x == 1, flip_y == 1};
        }
    return count;
}

bool gather_mirrored(const Image& shape, int x, int y, int page_width, int page_height, Symmetry symmetry,
                     Image* ink, Image* cover, Rect* area) {
    MirrorPlace places[4];
    const int count = mirror_places(symmetry, page_width, page_height, Rect{x, y, shape.width(), shape.height()}, places);
    Rect all;
    for (int i = 0; i < count; ++i) all = unite(all, places[i].rect);
    all = intersect(all, Rect{0, 0, page_width, page_height});
    Image gathered_ink, gathered_cover, copy;
    if (all.empty()) {
        *ink = Image();
        *cover = Image();
        *area = Rect{};
        return true;
    }
    if (!gathered_ink.create(all.width, all.height) || !gathered_cover.create(all.width, all.height)) return false;
    for (int i = 0; i < count; ++i) {
        // The mirroring works in place, so each place starts again from the unmirrored shape.
        if (!copy.assign(shape)) return false;
        if (places[i].left_right) mirror_left_right(copy);
        if (places[i].top_bottom) flip_top_bottom(copy);
        // Negative where a copy hangs over the page's left edge; paste() and fill() cut it there.
        const int at_x = places[i].rect.x - all.x;
        const int at_y = places[i].rect.y - all.y;
        gathered_ink.paste(copy, at_x, at_y, PasteMode::Ink);
        gathered_cover.fill(Rect{at_x, at_y, copy.width(), copy.height()}, true);
    }
    *ink = std::move(gathered_ink);
    *cover = std::move(gathered_cover);
    *area = all;
    return true;
}
