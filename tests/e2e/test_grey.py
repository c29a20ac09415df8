"""A grey page in the real window: Alt+G to four levels, two levels painted by their digits,
each shown in a shade of its own between a clear cell's black and ink, and saved as its
planes stacked."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BLANK, dac8, INK, load_text_glyphs, XserverTest  # noqa: E402


def shows_text(glyphs, text):
    return lambda s: any(text in row for row in s.text_rows(glyphs))


def read_pixels(path):
    """A text GROB's width, height and set pixels (x, y), each hex digit four pixels, its
    lowest bit the leftmost."""
    data = open(path, "rb").read()
    fields = data.split(b"GROB", 1)[1].split()
    width, height, digits = int(fields[0]), int(fields[1]), b"".join(fields[2:]).decode()
    row_digits = 2 * ((width + 7) // 8)
    pixels = set()
    for y in range(height):
        for n in range(row_digits):
            value = int(digits[y * row_digits + n], 16)
            pixels.update((4 * n + b, y) for b in range(4) if value >> b & 1 and 4 * n + b < width)
    return width, height, pixels


class Grey(XserverTest):
    def test_two_levels_painted_show_in_their_own_shades_and_save_as_two_planes(self):
        glyphs = load_text_glyphs()
        v = self.start()
        v.key("alt+g")
        v.wait_for(shows_text(glyphs, "Grey levels (2, 4 or 8):"), what="the question")
        v.type("4")
        v.key("Return")
        v.move(20, 20)
        v.key("1")
        v.click(20, 20)                          # the cell (10, 10) at zoom 2: level 1
        v.key("2")
        v.click(24, 20)                          # the cell (12, 10): level 2
        v.move(300, 170)                         # the pointer away from the cells looked at
        v.wait_for(lambda s: "grey 4, level 2" in v.title(), what="the title naming the levels")
        shot = v.wait_for(lambda s: s.pixel(25, 21) != BLANK, what="the level 2 cell")
        self.keep(v, "grey-levels")
        one, two, clear = shot.pixel(21, 21), shot.pixel(25, 21), shot.pixel(31, 21)
        self.assertEqual(clear, BLANK)
        # A third and two thirds of the way from black to white.
        self.assertEqual(one, (dac8(21),) * 3)
        self.assertEqual(two, (dac8(42),) * 3)
        self.assertNotIn(one, (clear, INK, two))
        self.assertEqual(v.title(), "*159 x 93 - zoom 2 - grey 4, level 2 - Veldor")
        v.key("ctrl+s")
        v.wait_for(shows_text(glyphs, "SAVE"), what="the name asked")
        v.type("GREY")
        v.key("Return")
        v.wait_for(lambda s: v.title().startswith("GREY.GRO"), what="the save")
        width, height, pixels = read_pixels(os.path.join(v.cwd, "GREY.GRO"))
        self.assertEqual((width, height), (159, 186))
        # Level 1 is a bit of the lower plane, level 2 one of the upper.
        self.assertEqual(pixels, {(10, 10 + 93), (12, 10)})
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
