// The ellipse of a bounding box: its outline's rules for many boxes, a few drawn in full,
// and the filled shape.
#include "image/ellipse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/transform.h"
#include "tests/test_support.h"

namespace {

// Checks the ellipse drawn for a bounding box against rules that hold at any size, and against a
// few pictures written out in full. boxes supplies the sizes, and broken_rule takes an outline
// through the rules in turn and names the first one it breaks. Two searches support it: outside_of
// floods the clear pixels from the border, and ink_groups counts the connected pieces of ink. The
// filled shape is then checked against the same flood, as everything the outside does not reach.
std::string box_name(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The boxes the rules are checked on: every small one, and very flat and very tall ones.
std::vector<std::pair<int, int>> boxes() {
    std::vector<std::pair<int, int>> all;
    // All 34 x 34 = 1156 small sizes, so that odd and even sides meet in every combination.
    for (int w = 1; w <= 34; ++w)
        for (int h = 1; h <= 34; ++h) all.push_back({w, h});
    for (int side : {3, 4, 5, 6, 7, 8, 9, 12, 17}) {
        for (int length : {60, 101, 200, 255, 256, 1000}) {
            // Each flat box goes in with its tall counterpart, since an outline may step
            // differently along its long side.
            all.push_back({length, side});
            all.push_back({side, length});
        }
    }
    all.push_back({4096, 3});
    all.push_back({1, 4096});
    all.push_back({131, 64});
    all.push_back({600, 599});
    return all;
}

// Clear pixels reached from outside the image through clear pixels that share a side.
Image outside_of(const Image& image) {
    Image outside;
    EXPECT_TRUE(outside.create(image.width(), image.height()));
    std::vector<std::pair<int, int>> pending;
    // Takes a pixel only if it lies in the image, is clear and is not yet marked. Marking it when
    // it is pushed, not when it is popped, keeps a pixel from being queued twice.
    auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
        if (image.get(x, y) || outside.get(x, y)) return;
        outside.set(x, y, true);
        pending.push_back({x, y});
    };
    // The flood starts from every clear border pixel, because an ellipse touching all four sides
    // cuts the outside into separate corners.
    for (int x = 0; x < image.width(); ++x) reach(x, 0), reach(x, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) reach(0, y), reach(image.width() - 1, y);
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // Steps go sideways, up and down only. The outline may be joined just at pixel corners,
        // and a diagonal step would slip through it into the inside.
        reach(x + 1, y), reach(x - 1, y), reach(x, y + 1), reach(x, y - 1);
    }
    return outside;
}

// How many groups of set pixels there are, pixels that touch at a side or a corner together.
int ink_groups(const Image& image) {
    Image seen;
    EXPECT_TRUE(seen.create(image.width(), image.height()));
    int groups = 0;
    for (int y0 = 0; y0 < image.height(); ++y0)
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (!image.get(x0, y0) || seen.get(x0, y0)) continue;
            ++groups;
            std::vector<std::pair<int, int>> pending{{x0, y0}};
            seen.set(x0, y0, true);
            while (!pending.empty()) {
                const auto [x, y] = pending.back();
                pending.pop_back();
                // Looks at all eight neighbours, so diagonal steps of the curve count as joined.
                // At the edges this asks for pixels outside the image and relies on get answering
                // clear for them.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (image.get(x + dx, y + dy) && !seen.get(x + dx, y + dy)) {
                            seen.set(x + dx, y + dy, true);
                            pending.push_back({x + dx, y + dy});
                        }
            }
        }
    return groups;
}

int set_neighbours(const Image& image, int x, int y) {
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) count += (dx != 0 || dy != 0) && image.get(x + dx, y + dy);
    return count;
}

// The transforms change the image they are given, so each works on a copy and the outline stays as
// it was for the next rule.
Image mirrored(const Image& image, void (*how)(Image&)) {
    Image copy;
    EXPECT_TRUE(copy.assign(image));
    how(copy);
    return copy;
}

// The first rule the outline of a width x height box breaks, or "" when it keeps them all.
std::string broken_rule(const Image& e, int width, int height) {
    // The size comes first because the later rules use width and height as the image's own.
    if (e.width() != width || e.height() != height) return "size";
    if (!(mirrored(e, mirror_left_right) == e)) return "symmetry about the upright centre line";
    if (!(mirrored(e, flip_top_bottom) == e)) return "symmetry about the level centre line";
    // The top row and left column are enough: with both symmetries already shown, the bottom row
    // and right column follow.
    if (e.is_clear(Rect{0, 0, width, 1}) || e.is_clear(Rect{0, 0, 1, height})) return "touching the top and left";
    // A box one or two pixels thin has no room for an inside, so it must be set whole, which means
    // its inverse is clear. It returns here because a solid 2 x 2 would break the one-pixel-wide
    // rule below.
    if (width <= 2 || height <= 2) return mirrored(e, invert).is_clear() ? "" : "a thin box set whole";
    if (ink_groups(e) != 1) return "one curve";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!e.get(x, y)) continue;
            if (set_neighbours(e, x, y) == 0) return "no lone pixel at " + box_name(x, y);
            if (e.get(x + 1, y) && e.get(x, y + 1) && e.get(x + 1, y + 1)) return "one pixel wide at " + box_name(x, y);
            // A pixel with ink both beside it and above or below it is a right-angled corner. The
            // curve must step diagonally there instead.
            for (int dx : {-1, 1})
                for (int dy : {-1, 1})
                    if (e.get(x + dx, y) && e.get(x, y + dy)) return "no doubled corner at " + box_name(x, y);
        }
    // Closed: the clear pixels are the outside and one inside, which no gap joins.
    const Image outside = outside_of(e);
    // Inside is what is neither ink nor outside. If the outline had a gap, the flood would have
    // come in through it and taken these pixels.
    Image inside;
    EXPECT_TRUE(inside.create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) inside.set(x, y, !e.get(x, y) && !outside.get(x, y));
    if (inside.is_clear()) return "closed around an inside";
    if (!inside.get(width / 2, height / 2)) return "the centre inside";
    return "";
}

}  // namespace

TEST(Ellipse, OutlineKeepsItsRulesForEveryBox) {
    for (const auto& [w, h] : boxes()) {
        const Image e = ellipse_outline(w, h);
        // The picture is printed only up to 4000 pixels: 60 x 60 is shown, 131 x 64 is not. The
        // assertion stops at the first bad box.
        ASSERT_EQ(broken_rule(e, w, h), "") << box_name(w, h) << "\n" << (w * h <= 4000 ? picture_text(e) : "");
    }
}

TEST(Ellipse, SquareBoxGivesACircle) {
    for (int side = 1; side <= 80; ++side) {
        const Image e = ellipse_outline(side, side);
        Image turned;
        ASSERT_TRUE(turned.assign(e));
        // The clockwise turn moves (x, y) to (side - 1 - y, x), and the mirroring then makes that
        // (y, x).
        ASSERT_TRUE(turn_clockwise(turned));
        mirror_left_right(turned);  // a transpose: the circle is its own mirror about a diagonal
        EXPECT_TRUE(turned == e) << side << "\n" << picture_text(e);
    }
}

TEST(Ellipse, SmallAndFlatOutlines) {
    const struct {
        int width, height;
        const char* outline;
    } cases[] = {
        {1, 1, "#\n"},
        {2, 2, "##\n##\n"},
        {1, 4, "#\n#\n#\n#\n"},
        {5, 1, "#####\n"},
        {3, 3, ".#.\n#.#\n.#.\n"},
        {4, 4, ".##.\n#..#\n#..#\n.##.\n"},
        {7, 7, "..###..\n.#...#.\n#.....#\n#.....#\n#.....#\n.#...#.\n..###..\n"},
        {8, 8, "..####..\n.#....#.\n#......#\n#......#\n#......#\n#......#\n.#....#.\n..####..\n"},
        {21, 3, "..#################..\n##.................##\n..#################..\n"},
        {4, 6, ".##.\n#..#\n#..#\n#..#\n#..#\n.##.\n"},
        {30, 5,
         ".....####################.....\n"
         ".####....................####.\n"
         "#............................#\n"
         ".####....................####.\n"
         ".....####################.....\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_text(ellipse_outline(c.width, c.height)), c.outline) << box_name(c.width, c.height);
}

TEST(Ellipse, FilledShapeIsTheOutlineAndEverythingInsideIt) {
    for (const auto& [w, h] : boxes()) {
        // Leaves out only 600 x 599, which has 359400 pixels. The next largest, 1000 x 17, has
        // 17000.
        if (w * h > 300000) continue;
        const Image outline = ellipse_outline(w, h);
        const Image filled = ellipse_filled(w, h);
        const Image outside = outside_of(outline);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(filled.get(x, y), !outside.get(x, y)) << box_name(w, h) << " at " << box_name(x, y);
    }
    EXPECT_EQ(picture_text(ellipse_filled(7, 5)), "..###..\n.#####.\n#######\n.#####.\n..###..\n");
}

TEST(Ellipse, BoxThatFitsNoImageGivesNothing) {
    // No width at all, and a width one more than the 4096 that the rules above are checked on,
    // both have to give an empty image.
    EXPECT_TRUE(ellipse_outline(0, 5).empty());
    EXPECT_TRUE(ellipse_filled(4097, 1).empty());
}
