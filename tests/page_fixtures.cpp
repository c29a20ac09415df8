// What the tests of several pages share.
#include "tests/page_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/editor.h"
#include "shell/grob_dialogs.h"

namespace {
// Large enough for the tests' clicks: at zoom 2 the screen pixel (40, 40) falls on the image pixel
// (20, 20).
constexpr int FILE_WIDTH = 40, FILE_HEIGHT = 30;
}  // namespace

std::vector<ScriptStep> press(ScriptKey key) { return {keys({key}, HELD)}; }

void write_picture(const char* name, const std::vector<std::string>& rows) {
    Image image;
    const Image drawn = image_of_picture(rows);
    // Each side grows on its own: 300 rows of one pixel give an image of 40 x 300.
    ASSERT_TRUE(image.create(std::max(FILE_WIDTH, drawn.width()), std::max(FILE_HEIGHT, drawn.height())));
    image.paste(drawn, 0, 0);
    ASSERT_TRUE(write_image_file(name, image));
}

void write_three_files() {
    write_picture("A.GRO", {"#.."});
    write_picture("B.GRO", {".#."});
    write_picture("C.GRO", {"..#"});
}

std::string corner(Page& page) {
    std::string row;
    // Read from the document and not from the screen, so a test can compare it with what the
    // canvas shows.
    for (int x = 0; x < 3; ++x) row += page.document().get(x, 0) ? '#' : '.';
    return row;
}

Page& page_at(size_t index) { return test_editor().page_at(index); }
