"""End-to-end: the text tool, the transforms of a floating block and the system clipboard
against a real clipboard owner (xclip) in Xvfb."""
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import GRID, grob_bytes, HEADER, load_text_glyphs  # noqa: E402
from test_veldor import VeldorTest  # noqa: E402

GLYPHS = load_text_glyphs()


def set_cells(shot, columns=140, rows=80, zoom=2):
    """The set cells at zoom 2 left of and above the pointer's resting place (300, 170)."""
    return {(c, r) for r in range(rows) for c in range(columns) if shot.cell_set(c, r, zoom)}


def bounds(cells):
    xs, ys = [c for c, _ in cells], [r for _, r in cells]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class TextScreenTest(VeldorTest):
    def text_screen_says(self, v, line, timeout=5.0):
        return v.wait_for(lambda s: any(line in row for row in s.text_rows(GLYPHS)), timeout=timeout,
                          what="the line " + repr(line))


class Clipboard(TextScreenTest):
    def clipboard_out(self, v):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=v.env, capture_output=True,
                              timeout=10).stdout

    def clipboard_in(self, v, data):
        """Another program owns the clipboard and offers the data until the test ends."""
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], env=v.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(data)
        owner.stdin.close()
        self.addCleanup(lambda: (owner.kill(), owner.wait()))
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and self.clipboard_out(v)[:64] != data[:64]:
            time.sleep(0.05)

    def test_ctrl_c_puts_f2s_bytes_on_the_clipboard_and_ctrl_v_draws_another_programs_grob(self):
        v = self.start()
        v.click(20, 20)                         # cells (10, 10) and (13, 11)
        v.click(26, 22)
        v.key("ctrl+c")
        v.drag(20, 20, 40, 24)                  # cells 10..19 x 10..11
        v.move(300, 170)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not self.clipboard_out(v).startswith(HEADER):
            time.sleep(0.05)
        self.assertEqual(self.clipboard_out(v), HEADER + b"10 2 10008000")
        # Ctrl+A takes the whole image.
        v.key("ctrl+c")
        v.key("ctrl+a")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not self.clipboard_out(v).startswith(HEADER + b"159 93 "):
            time.sleep(0.05)
        whole = self.clipboard_out(v)
        self.assertTrue(whole.startswith(HEADER + b"159 93 "), whole[:40])

        # A GROB from another program, without the %%HP: line and wrapped over lines, floats
        # where the pointer is; X mirrors it and a click drops it.
        self.clipboard_in(v, b"GROB 5 4 F0\r\n10 70 11\n")
        v.key("F12")
        v.move(100, 60)
        v.key("ctrl+v")
        v.move(102, 60)
        v.move(100, 60)
        v.key("x")
        v.click(100, 60)
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(54, 33, 2), what="the pasted GROB")
        self.keep(v, "pasted")
        self.assertEqual(shot.cells(50, 30, 5, 4, 2), [".####", "....#", "..###", "#...#"])
        self.assertEqual(len(set_cells(shot)), 10)
        v.key("ctrl+z")
        shot = v.wait_for(lambda s: not s.cell_set(54, 33, 2), what="the paste undone")
        self.assertEqual(len(set_cells(shot)), 0)
        self.assertEqual(v.quit()[0], 0)

    def test_ctrl_v_of_plain_text_or_ten_megabytes_is_refused_quickly(self):
        v = self.start()
        for data, said in ((b"Hello, world", "The clipboard holds no GROB."),
                           (b"A" * (10 << 20), "The clipboard holds too much to be a GROB.")):
            self.clipboard_in(v, data)
            began = time.monotonic()
            v.key("ctrl+v")
            shot = self.text_screen_says(v, said)
            self.assertLess(time.monotonic() - began, 3.0)
            self.keep(v, "refused")
            v.key("space")
            v.move(300, 170)
            v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the canvas back")
        self.assertEqual(v.quit()[0], 0)


class TextTool(TextScreenTest):
    def test_alt_t_floats_utf8_text_tab_steps_the_font_and_a_click_drops_it(self):
        v = self.start()
        v.move(40, 40)
        v.key("alt+t")
        v.wait_for(lambda s: "Text:" in s.text_rows(GLYPHS)[1], what="the Text: prompt")
        v.type("Hé")
        v.key("Return")
        v.move(42, 40)
        v.move(40, 40)                          # the outline at cell (20, 20)
        self.keep(v, "text-floating")
        v.click(40, 40)
        v.move(300, 170)
        shot = v.wait_for(lambda s: len(set_cells(s)) > 0, what="the text")
        self.keep(v, "text-5x7")
        small = set_cells(shot)
        x, y, width, height = bounds(small)
        # "H" and "é" of the 5 x 7 font: two cells of five, seven rows at most.
        self.assertGreaterEqual(x, 20)
        self.assertGreaterEqual(y, 20)
        self.assertLessEqual(x + width, 30)
        self.assertLessEqual(y + height, 27)
        self.assertGreater(width, 5, "the é is drawn beside the H")

        v.key("alt+t")
        v.wait_for(lambda s: "Text:" in s.text_rows(GLYPHS)[1], what="the Text: prompt")
        v.type("Hé")
        v.key("Return")
        v.move(82, 40)
        v.move(80, 40)                          # the outline at cell (40, 20)
        v.key("Tab")
        v.key("Tab")                            # 6 x 10
        v.key("r")                              # turned a quarter clockwise
        v.click(80, 40)
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: len(set_cells(s)) > len(small), what="the second text")
        self.keep(v, "text-6x10-turned")
        turned = set_cells(shot) - small
        x, y, width, height = bounds(turned)
        self.assertGreaterEqual(x, 40)
        self.assertLessEqual(width, 10)         # the 10 rows of the font, now across
        self.assertGreater(height, 6)           # two glyphs of six, now down
        self.assertLessEqual(height, 12)
        v.key("ctrl+z")
        shot = v.wait_for(lambda s: set_cells(s) == small, what="the second text undone")
        self.assertEqual(v.quit()[0], 0)

    def test_with_no_readable_font_alt_t_says_so_and_waits_for_a_key(self):
        v = self.start(env={"VELDOR_TEXT_FONTS": "/nonexistent.pcf.gz:/dev/zero"})
        v.key("alt+t")
        self.text_screen_says(v, "No font for the text tool could be read.")
        v.key("space")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the canvas back")
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
