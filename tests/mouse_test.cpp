// The Mouse class over the driver: registers, units, the hide counter, the drawn pointer.
#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/page.h"
#include "device/mouse.h"
#include "pc/mouse_driver.h"
#include "pc/vga.h"
#include "tests/test_support.h"

// Text units are in force after fresh_machine. Reads drop the remainder: 17 / 8 is 2 and 9 / 8 is
// 1. Writing the same position back therefore gives 16 and 8, not 17 and 9.
TEST(Mouse, TextUnitsDivideReadsAndMultiplyWritesByEight) {
    fresh_machine();
    script_start(Script{{ScriptStep{17, 9, 0, {}, 1}}});
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 2);
    EXPECT_EQ(the_mouse.y(), 1);
    the_mouse.move_to(2, 1);
    EXPECT_EQ(mouse_driver_view().x, 16);
    EXPECT_EQ(mouse_driver_view().y, 8);
    // Limits are scaled like positions, 1 to 8 and 3 to 24.
    the_mouse.set_x_range(1, 3);
    EXPECT_EQ(mouse_driver_view().min_x, 8);
    EXPECT_EQ(mouse_driver_view().max_x, 24);
    // The hot spot is a place inside the shape, in pixels, so it is not multiplied by 8 even in
    // text units.
    the_mouse.set_pointer(ArrowPointer, 5, 6);
    EXPECT_EQ(mouse_driver_view().hot_x, 5);
    EXPECT_EQ(mouse_driver_view().hot_y, 6);
}

// The two script steps are used by the first two polls; the second lies beyond both limits set
// between them, so 600 reads as 100 and 190 as 185.
TEST(Mouse, PixelUnitsPassThroughAndLimitsClamp) {
    fresh_machine();
    the_mouse.use_pixel_units();
    script_start(Script{{ScriptStep{17, 9, 0, {}, 1}, ScriptStep{600, 190, 0, {}, 1}}});
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 17);
    EXPECT_EQ(the_mouse.y(), 9);
    the_mouse.set_x_range(0, 100);
    the_mouse.set_y_range(0, 185);
    the_mouse.poll();
    EXPECT_EQ(the_mouse.x(), 100);
    EXPECT_EQ(the_mouse.y(), 185);
    // The script has no third step, so the next poll finds the host where it was, and only the
    // wider limit changes what is read.
    the_mouse.set_y_range(0, 199);
    the_mouse.poll();
    EXPECT_EQ(the_mouse.y(), 190);  // clamping never moved the host's pointer
}

// The argument of fresh_machine says whether a mouse driver is there. The second half shows that
// present() follows the machine and is not stuck at 0.
TEST(Mouse, NoDriverMeansNotPresent) {
    fresh_machine(false);
    EXPECT_EQ(the_mouse.present(), 0);
    fresh_machine(true);
    EXPECT_NE(the_mouse.present(), 0);
}

// The pointer is drawn by combining each screen pixel with the two masks, and hiding must bring
// back the pixels it covered. The test picks a grid pixel, whose colour is not 0, so that an
// inversion and its undoing both show.
TEST(Mouse, PointerIsDrawnFromTheMasksAndPutBackWhenHidden) {
    fresh_canvas();
    script_start(Script{{at(40, 40)}});
    the_mouse.poll();
    // The arrow's hot spot inverts the pixel under it; its outline is colour 15.
    EXPECT_EQ(get_pixel(40, 40), GRID_COLOUR ^ 0x0F);
    EXPECT_EQ(get_pixel(41, 40), 0x0F);
    EXPECT_EQ(get_pixel(43, 41), 0);  // screen mask 1, cursor mask 0: the screen shows through
    the_mouse.hide();
    EXPECT_EQ(get_pixel(40, 40), GRID_COLOUR);
    EXPECT_EQ(get_pixel(41, 40), 0);
}

// Hides are counted: after two of them the first show still leaves the pointer off, and the second
// brings it back. The count stops at shown, so extra shows are not saved up against a later hide.
TEST(Mouse, HideNeedsOneShowEach) {
    fresh_canvas();
    script_start(Script{{at(40, 40)}});
    the_mouse.poll();
    the_mouse.hide();
    the_mouse.hide();
    the_mouse.show();
    EXPECT_EQ(get_pixel(41, 40), 0) << "still hidden after one show for two hides";
    the_mouse.show();
    EXPECT_EQ(get_pixel(41, 40), 0x0F);
    the_mouse.show();  // a show too many does not make the next hide ineffective
    the_mouse.hide();
    EXPECT_EQ(get_pixel(41, 40), 0);
}

// Painting beneath a shown pointer must also renew what the pointer will put back. Otherwise
// moving it away would restore the old, clear pixels over the new cell.
TEST(Mouse, CellsPaintedUnderTheShownPointerStayUnderItAndShowOnceItMoves) {
    fresh_canvas();
    script_start(Script{{at(40, 40), at(100, 100)}});
    the_mouse.poll();
    current_page().document().set(20, 20, true);
    // The rectangle is in cells, not pixels: cell (20, 20) lands on pixels 40 and 41 in both
    // directions, which are the ones read below.
    current_page().view().paint(Rect{20, 20, 1, 1});
    EXPECT_NE(get_pixel(40, 40), INK_COLOUR) << "the pointer is drawn over the cell";
    // This poll takes the second step and moves the pointer to (100, 100), uncovering the cell.
    the_mouse.poll();
    EXPECT_EQ(get_pixel(40, 40), INK_COLOUR);
    EXPECT_EQ(get_pixel(41, 41), INK_COLOUR);
}

TEST(Mouse, PointerIsClippedAtTheScreenEdgesAndRestoredExactly) {
    fresh_canvas();
    // The reference copy is taken with the pointer hidden, or its own pixels would count as
    // background. The show afterwards keeps the hide count balanced.
    auto before = [] {
        the_mouse.hide();
        auto copy = framebuffer_copy();
        the_mouse.show();
        return copy;
    }();
    // At (319, 199) only the hot spot's pixel is on the screen; at (310, 5) ten of the sixteen
    // columns are. At (0, 0) the arrow fits whole.
    script_start(Script{{at(319, 199), at(0, 0), at(310, 5)}});
    for (int i = 0; i < 3; ++i) the_mouse.poll();
    the_mouse.hide();
    EXPECT_EQ(pixels_differing(before, framebuffer_copy()), 0);
}

TEST(Mouse, ShapesMatchTheirPictures) {
    // Row 11 of each tool shape carries the top of its letter, columns 8..11.
    auto row = [](const PointerShape& s, int r) {
        // A shape has 32 words: 16 rows of screen mask, then 16 of cursor mask. The highest bit is
        // the leftmost column, so column 11 is tested with 0x0010. Black and see-through both
        // become '.' here, which leaves the outline out of these pictures.
        std::string text;
        for (int c = 0; c < 16; ++c) {
            bool screen = s.masks[r] & (0x8000 >> c), cursor = s.masks[16 + r] & (0x8000 >> c);
            text += screen && cursor ? '+' : !screen && cursor ? 'X' : '.';
        }
        return text;
    };
    EXPECT_EQ(row(ArrowPointer, 0), "+XXXX...........");
    EXPECT_EQ(row(ArrowPointer, 11), "...........X....");
    EXPECT_EQ(row(SelectPointer, 0), "+XXXXXXX........");
    EXPECT_EQ(row(FillPointer, 11), "........XXXX....");
    EXPECT_EQ(row(LinePointer, 15), "........XXXX....");
    EXPECT_EQ(row(BoxPointer, 12), "........X..X....");
    // Holds only while the shapes lie side by side in memory with the arrow first and the box
    // fifth; reordering them breaks it.
    EXPECT_EQ(&ArrowPointer + 4, &BoxPointer);
}

// A shape as drawn: X white (cursor mask only), + inverted (both masks), o black (neither),
// . see-through (screen mask only).
std::vector<std::string> picture_of(const PointerShape& shape) {
    // Unlike the row helper above, this tells black from see-through: a clear cursor bit gives '.'
    // when the screen bit is set and 'o' when it is not.
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r) {
        std::string text;
        for (int c = 0; c < 16; ++c) {
            bool screen = shape.masks[r] & (0x8000 >> c), cursor = shape.masks[16 + r] & (0x8000 >> c);
            text += screen ? (cursor ? '+' : '.') : (cursor ? 'X' : 'o');
        }
        rows.push_back(text);
    }
    return rows;
}

TEST(Mouse, ShapesHaveABlackOutlineSoTheyShowOverSetCells) {
    EXPECT_EQ(picture_of(ArrowPointer), (std::vector<std::string>{
                                            "+XXXXo..........",
                                            "XXoooo..........",
                                            "XoXoo...........",
                                            "XooXoo..........",
                                            "XoooXoo.........",
                                            "oo.ooXoo........",
                                            "....ooXoo.......",
                                            ".....ooXoo......",
                                            "......ooXoo.....",
                                            ".......ooXoo....",
                                            "........ooXoo...",
                                            ".........ooXo...",
                                            "..........ooo...",
                                            "................",
                                            "................",
                                            "................",
                                        }));
    const std::vector<std::string> box = picture_of(BoxPointer);
    // Only rows 9 to 15 are compared, the seven that hold the letter and its outline.
    EXPECT_EQ(std::vector<std::string>(box.begin() + 9, box.end()), (std::vector<std::string>{
                                                                        ".......ooXo.....",
                                                                        ".......ooooo....",
                                                                        ".......oXXXoo...",
                                                                        ".......oXooXo...",
                                                                        ".......oXXXoo...",
                                                                        ".......oXooXo...",
                                                                        ".......oXXXoo...",
                                                                    }));
}

namespace {
// Kept outside the test because record_call is given nothing but the registers; it must be cleared
// before each use.
std::vector<Regs> driver_calls;
void record_call(const Regs& call) { driver_calls.push_back(call); }
}  // namespace

// Checks the raw register values, so a scaling slip shows even where the driver's state would hide
// it. The order of the calls matters, since use_pixel_units changes the scaling of those after it.
TEST(Mouse, EachOperationPassesTheRegistersOfItsDriverFunction) {
    fresh_machine();
    // Set after fresh_machine, so that driver calls made while the machine is set up are not
    // recorded.
    mouse_driver_set_observer(record_call);
    driver_calls.clear();
    the_mouse.show();
    the_mouse.hide();
    the_mouse.poll();
    the_mouse.move_to(3, 4);
    the_mouse.set_x_range(1, 2);
    the_mouse.set_y_range(5, 6);
    the_mouse.set_pointer(FillPointer, 7, 8);
    the_mouse.use_pixel_units();
    the_mouse.move_to(30, 40);
    the_mouse.set_x_range(0, 634);
    // Removed before the checks, so that later tests do not go on recording.
    mouse_driver_set_observer(nullptr);
    struct Expected {
        uint16_t ax, bx, cx, dx;
    };
    // Ten operations give nine rows, as use_pixel_units calls no driver function. In text units
    // move_to(3, 4) sends 24 and 32; in pixel units 30 and 40 go through unchanged. Registers a
    // function does not use are expected to be 0.
    const std::vector<Expected> expected = {{1, 0, 0, 0},   {2, 0, 0, 0},   {3, 0, 0, 0},    {4, 0, 24, 32},
                                            {7, 0, 8, 16},  {8, 0, 40, 48}, {9, 7, 8, 0},    {4, 0, 30, 40},
                                            {7, 0, 0, 634}};
    // This must stop the test on a mismatch, because the loop indexes both lists by the same
    // number.
    ASSERT_EQ(driver_calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(driver_calls[i].ax, expected[i].ax) << "call " << i;
        EXPECT_EQ(driver_calls[i].bx, expected[i].bx) << "call " << i;
        EXPECT_EQ(driver_calls[i].cx, expected[i].cx) << "call " << i;
        // Function 9 takes the address of the masks in ES:DX, so its DX has no fixed value to
        // compare; the pointer is checked after the loop.
        if (expected[i].ax != 9) {
            EXPECT_EQ(driver_calls[i].dx, expected[i].dx) << "call " << i;
        }
    }
    // Call 6 is set_pointer; the driver must be given the shape's own masks, not a copy.
    EXPECT_EQ(driver_calls[6].es_dx, FillPointer.masks);
}
