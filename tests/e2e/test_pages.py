"""Several images in the real window: a block carried from one page to another by the page
keys, and the quit question over two changed pages."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import grob_bytes, load_text_glyphs, XserverTest  # noqa: E402


def read_cells(path):
    """The set cells of a text GROB as the editor writes it, as (column, row)."""
    data = open(path, "rb").read()
    fields = data.split(b"GROB", 1)[1].split()
    width, height, digits = int(fields[0]), int(fields[1]), b"".join(fields[2:]).decode()
    nibbles = 2 * (((width + 3) // 4 + 1) // 2)
    cells = set()
    for r in range(height):
        for n in range(nibbles):
            value = int(digits[r * nibbles + n], 16)
            cells.update((4 * n + b, r) for b in range(4) if value >> b & 1 and 4 * n + b < width)
    return cells


class Pages(XserverTest):
    def test_a_copied_block_carried_to_the_other_page_drops_there(self):
        cwd = tempfile.mkdtemp(prefix="veldor-e2e-")
        # The sheet's ink lies right of where the pointer's arrow covers a floating block.
        for name, cells in (("SHEET.GRO", {(10, 2), (11, 2), (10, 3), (12, 4)}), ("SCREEN.GRO", {(0, 0)})):
            with open(os.path.join(cwd, name), "wb") as f:
                f.write(grob_bytes(100, 60, cells))
        v = self.start("SHEET.GRO", "SCREEN.GRO", cwd=cwd)
        self.assertEqual(v.title(), "SHEET.GRO - 100 x 60 - zoom 2 - page 1 of 2 - Veldor")
        # Copy the sheet's cells (0..19, 0..9); it floats with its top-left at cell (60, 40),
        # then goes along to the screen's page before its click.
        v.key("c")
        v.drag(0, 0, 40, 20)
        v.move(120, 80)
        v.wait_for_settled(lambda s: s.cell_set(70, 42, 2), what="the block floating over the sheet")
        v.key("ctrl+Next")
        shot = v.wait_for_settled(lambda s: s.cell_set(0, 0, 2) and s.cell_set(70, 42, 2),
                                  what="the block floating over the second page")
        self.keep(v, "pages_carried_block")
        self.assertEqual(v.title(), "SCREEN.GRO - 100 x 60 - zoom 2 - page 2 of 2 - Veldor")
        self.assertEqual(shot.cells(70, 42, 3, 3, 2), ["##.", "#..", "..#"], "the block shows as it would drop")
        self.assertFalse(shot.cell_set(10, 2, 2), "the sheet's cells are not shown on this page")
        v.press()
        v.release()
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: s.cell_set(70, 42, 2) and not s.cell_set(61, 41, 2),
                                  what="the dropped block")
        self.keep(v, "pages_dropped_block")
        self.assertEqual(shot.cells(69, 41, 5, 5, 2), [".....", ".##..", ".#...", "...#.", "....."])
        self.assertTrue(shot.cell_set(0, 0, 2), "the page's own cell")
        self.assertTrue(v.title().startswith("*SCREEN.GRO"), v.title())
        # Back to the sheet (Ctrl+Shift+Tab): as it was, with no block dropped on it.
        v.key("ctrl+shift+Tab")
        shot = v.wait_for_settled(lambda s: s.cell_set(10, 2, 2), what="the sheet again")
        self.keep(v, "pages_sheet_again")
        self.assertEqual(v.title(), "SHEET.GRO - 100 x 60 - zoom 2 - page 1 of 2 - Veldor")
        self.assertFalse(shot.cell_set(70, 42, 2))
        self.assertFalse(shot.cell_set(0, 0, 2))
        v.key("ctrl+Tab")
        v.wait_for_settled(lambda s: s.cell_set(0, 0, 2) and s.cell_set(70, 42, 2), what="the second page again")
        code, _, _ = v.quit()
        self.assertEqual(code, 0)

    def test_the_quit_question_names_how_many_images_changed_and_s_saves_each(self):
        cwd = tempfile.mkdtemp(prefix="veldor-e2e-")
        for name in ("ONE.GRO", "TWO.GRO"):
            with open(os.path.join(cwd, name), "wb") as f:
                f.write(grob_bytes(100, 60, set()))
        v = self.start("ONE.GRO", "TWO.GRO", cwd=cwd)
        v.click(10, 10)  # cell (5, 5) of the first
        v.move(300, 170)
        v.wait_for_settled(lambda s: s.cell_set(5, 5, 2), what="the first page's cell")
        v.key("ctrl+Next")
        v.wait_for_settled(lambda s: not s.cell_set(5, 5, 2), what="the second page")
        v.click(20, 30)  # cell (10, 15) of the second
        v.move(300, 170)
        v.wait_for_settled(lambda s: s.cell_set(10, 15, 2), what="the second page's cell")
        glyphs = load_text_glyphs()
        v.key("alt+x")
        shot = v.wait_for_settled(lambda s: any("images have changed" in row for row in s.text_rows(glyphs)),
                                  what="the quit question")
        self.keep(v, "pages_quit_question")
        rows = [row.strip() for row in shot.text_rows(glyphs) if row.strip()]
        self.assertEqual(rows[:2], ["2 images have changed since they were last saved.", "Press S to save them and quit."])
        self.assertTrue(rows[2].startswith("Quit anyway (Y/N)?"), rows[2])  # the cursor blinks after it
        v.key("s")
        code, out, err = v.finish()
        self.assertEqual(code, 0, err)
        self.assertEqual(read_cells(os.path.join(cwd, "ONE.GRO")), {(5, 5)})
        self.assertEqual(read_cells(os.path.join(cwd, "TWO.GRO")), {(10, 15)})


if __name__ == "__main__":
    unittest.main()
