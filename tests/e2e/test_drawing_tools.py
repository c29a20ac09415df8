"""The pixel artist's tools in the real window: an ellipse, a pattern fill, symmetry and a
floating block that shows its pixels before it is dropped."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import XserverTest  # noqa: E402


def symmetric(rows):
    return rows == rows[::-1] and all(r == r[::-1] for r in rows)


class DrawingTools(XserverTest):
    def test_ellipse_pattern_fill_symmetry_and_a_visible_floating_block(self):
        v = self.start()
        # The ellipse of the box from cell (10, 10) to cell (30, 22), at zoom 2.
        v.key("o")
        v.drag(20, 20, 60, 44)
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: s.cell_set(20, 10, 2), what="the ellipse")
        rows = shot.cells(10, 10, 21, 13, 2)
        self.keep(v, "ellipse")
        self.assertTrue(symmetric(rows), "\n".join(rows))
        self.assertIn("#", rows[0]), self.assertIn("#", rows[-1])
        self.assertEqual(rows[6][0] + rows[6][-1], "##", "touches the sides")
        self.assertFalse(shot.cell_set(20, 16, 2), "hollow")
        self.assertEqual(sum(r.count("#") for r in shot.cells(0, 0, 159, 10, 2)), 0, "nothing above it")

        # The checker pattern (the ninth), filled inside the ellipse: its region only.
        v.key(*["p"] * 8)
        self.assertIn("pattern 9 of 16", v.title())
        v.key("f")
        v.click(40, 32)
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: s.cell_set(20, 16, 2) != s.cell_set(21, 16, 2), what="the pattern fill")
        self.keep(v, "pattern_fill")
        inside = shot.cells(14, 14, 13, 5, 2)
        for r, row in enumerate(inside):
            for c, cell in enumerate(row):
                self.assertEqual(cell == "#", (14 + c + 14 + r) % 2 == 0, "\n".join(inside))
        self.assertEqual(sum(r.count("#") for r in shot.cells(0, 0, 159, 10, 2)), 0, "the outside untouched")

        # Solid again, symmetry left and right: a click at cell (3, 40) also sets cell (155, 40).
        v.key(*["p"] * 8)
        v.key("F8")
        self.assertIn("mirror |", v.title())
        v.click(6, 80)
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: s.cell_set(155, 40, 2), what="the mirrored pixel")
        self.keep(v, "symmetry")
        self.assertTrue(shot.cell_set(3, 40, 2))
        v.key("F8", "F8", "F8")  # off again

        # A copy of cells (3..5, 40..43) floats at cell (100, 60): its ink shows inside the
        # outline before the click, and the click drops it.
        v.click(8, 82)
        v.click(10, 84)
        v.key("c")
        v.drag(6, 80, 14, 88)
        v.move(200, 120)
        shot = v.wait_for_settled(lambda s: s.cell_set(101, 61, 2) and s.cell_set(102, 62, 2), what="the floating block")
        self.keep(v, "floating_block")
        self.assertEqual(v.screenshot().cells(101, 61, 3, 2, 2), ["#..", ".#."])
        v.press()
        v.release()
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: s.cell_set(100, 60, 2), what="the dropped block")
        self.assertEqual(shot.cells(100, 60, 4, 4, 2), ["#...", ".#..", "..#.", "...."])
        v.quit()


if __name__ == "__main__":
    unittest.main()
