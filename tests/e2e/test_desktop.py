"""End-to-end tests of Veldor on the desktop: the window's title and icon as X clients read them."""
import os
import subprocess
import sys
import tempfile
import shutil
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BLANK, dac8, GRID, grob_bytes, INK, load_text_glyphs, XserverTest  # noqa: E402
import re  # noqa: E402

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
HEADER = b"%%HP: T(3)A(D)F(.);\nGROB "


def grob_pixels(text):
    """The rows of a text GROB as strings of '#' and '.'."""
    words = text.split()
    at = words.index("GROB")
    width, height, digits = int(words[at + 1]), int(words[at + 2]), words[at + 3]
    per_row = (width + 7) // 8 * 2
    rows = []
    for y in range(height):
        row = ""
        for x in range(width):
            nibble = int(digits[y * per_row + x // 4], 16)
            row += "#" if nibble >> (x % 4) & 1 else "."
        rows.append(row)
    return rows


class DesktopTest(XserverTest):
    def xprop(self, v, name, form):
        """A property of the window as xprop's FORM (8x: bytes, 32c: cardinals) shows it."""
        out = subprocess.run(["xprop", "-id", v.window, "-notype", "-f", name, form, " $0+", name], env=v.env,
                             capture_output=True, text=True, check=True).stdout
        _, _, values = out.partition(" ")
        return [int(value, 0) for value in values.replace(",", " ").split()]

    def property_type(self, v, name):
        out = subprocess.run(["xprop", "-id", v.window, name], env=v.env, capture_output=True, text=True,
                             check=True).stdout
        return out.split("(")[1].split(")")[0] if "(" in out else None


class Title(DesktopTest):
    def test_a_name_in_any_encoding_is_titled_in_utf8_under_the_c_locale(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        cases = [
            (b"caf\xe9.GRO", "caf\ufffd.GRO - 3 x 1 - zoom 2 - Veldor", "COMPOUND_TEXT"),   # Latin-1 bytes
            ("\u00e9t\u00e9.GRO".encode(), "\u00e9t\u00e9.GRO - 3 x 1 - zoom 2 - Veldor", "STRING"),
            ("\u65e5\u672c.GRO".encode(), "\u65e5\u672c.GRO - 3 x 1 - zoom 2 - Veldor", "COMPOUND_TEXT"),
        ]
        for name, title, wm_name_type in cases:
            with self.subTest(name=name):
                path = os.path.join(os.fsencode(folder), name)
                with open(path, "wb") as f:
                    f.write(HEADER + b"3 1 50")
                v = self.start(os.fsdecode(path), env={"LC_ALL": "C", "LANG": "C"})
                v.move(300, 170)
                time.sleep(0.3)  # the title settles once the canvas shows
                shown = bytes(self.xprop(v, "_NET_WM_NAME", "8x")).decode("utf-8")
                name = title[:-len(" - Veldor")]
                self.assertTrue(shown.startswith(name + " - ") and shown.endswith(" - Veldor"), shown)
                self.assertEqual(self.property_type(v, "_NET_WM_NAME"), "UTF8_STRING")
                self.assertEqual(self.property_type(v, "WM_NAME"), wm_name_type)
                if wm_name_type == "STRING":
                    self.assertEqual(bytes(self.xprop(v, "WM_NAME", "8x")), shown.encode("latin-1"))
                self.assertEqual(v.quit()[0], 0)


class Icon(DesktopTest):
    def test_the_window_shows_the_programs_icon_at_four_times_its_size(self):
        with open(os.path.join(SOURCE, "packaging", "veldor.GRO")) as f:
            rows = grob_pixels(f.read())
        v = self.start()
        values = self.xprop(v, "_NET_WM_ICON", "32c")
        width, height, argb = values[0], values[1], values[2:]
        self.assertEqual((width, height), (64, 64))
        shown = ["".join("#" if argb[y * 64 + x] == 0xFF000000 else "." if argb[y * 64 + x] == 0xFFFFFFFF else "?"
                         for x in range(0, 64, 4)) for y in range(0, 64, 4)]
        self.assertEqual(shown, rows)
        self.assertEqual(v.quit()[0], 0)

    def test_the_windows_class_is_the_one_the_menu_entry_names(self):
        with open(os.path.join(SOURCE, "packaging", "veldor.desktop")) as f:
            entry = dict(line.strip().split("=", 1) for line in f if "=" in line)
        v = self.start()
        out = subprocess.run(["xprop", "-id", v.window, "WM_CLASS"], env=v.env, capture_output=True, text=True,
                             check=True).stdout
        self.assertEqual(re.findall(r'"([^"]*)"', out), [entry["StartupWMClass"], entry["StartupWMClass"]])
        self.assertEqual(entry["StartupWMClass"], "veldor")
        self.assertEqual(v.quit()[0], 0)


def dac8_rgb(r, g, b):
    return (dac8(r), dac8(g), dac8(b))


class CalculatorLook(DesktopTest):
    def test_alt_k_shows_the_calculators_colours_and_the_next_start_keeps_them(self):
        config = tempfile.mkdtemp(prefix="veldor-e2e-config-")
        self.addCleanup(shutil.rmtree, config, ignore_errors=True)
        v = self.start(env={"XDG_CONFIG_HOME": config})
        v.click(20, 20)                          # the cell (10, 10) at zoom 2
        shot = v.wait_for(lambda s: s.pixel(21, 21) == INK, what="the painted cell")
        bar = shot.pixel(5, 190)
        v.move(300, 120)
        v.key("alt+k")
        shot = v.wait_for(lambda s: s.pixel(21, 21) != INK, what="the calculator's colours")
        self.keep(v, "calculator-look")
        dark, light, dot = shot.pixel(21, 21), shot.pixel(31, 21), shot.pixel(30, 20)
        self.assertEqual(dark, dac8_rgb(10, 12, 9), "a set pixel dark")
        self.assertEqual(light, dac8_rgb(45, 48, 40), "a clear one the screen's grey-green")
        self.assertEqual(dot, dac8_rgb(37, 40, 33), "its grid dot darker")
        self.assertEqual(shot.pixel(5, 190), bar, "the status bar as it was")
        self.assertEqual(v.quit()[0], 0)
        with open(os.path.join(config, "veldor", "preferences")) as f:
            self.assertEqual(f.read(), "look calculator\n")
        v = self.start(env={"XDG_CONFIG_HOME": config})
        v.move(300, 120)
        v.wait_for(lambda s: s.pixel(31, 21) == light and s.pixel(30, 20) == dot, what="the look kept at the start")
        self.assertEqual(v.quit()[0], 0)


# The arrow pointer as drawn: X white, o black, + inverted, . see-through; its hot spot is
# the top-left pixel.
ARROW = [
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
]


class Pointer(DesktopTest):
    def square(self, shot, x0, y0):
        return [[shot.pixel(x0 + c, y0 + r) for c in range(16)] for r in range(len(ARROW))]

    def test_the_arrow_shows_over_a_filled_area_as_it_does_over_the_grid(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "FULL.GRO"), "wb") as f:
            f.write(HEADER + b"40 20 " + b"F" * 200)
        v = self.start("FULL", cwd=folder)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(39, 19, 2), what="the filled image")
        under_ink = self.square(v.screenshot(), 20, 10)
        v.move(20, 10)
        over_ink = self.square(v.wait_for(lambda s: s.pixel(21, 10) == INK and s.pixel(25, 10) == BLANK,
                                          what="the pointer over the filled area"), 20, 10)
        self.keep(v, "pointer-over-ink")
        v.move(200, 100)
        over_grid = self.square(v.wait_for(lambda s: s.pixel(200, 100) != GRID and s.pixel(205, 100) == BLANK,
                                           what="the pointer over the grid"), 200, 100)
        self.keep(v, "pointer-over-grid")
        drawn = [(r, c) for r, row in enumerate(ARROW) for c, mark in enumerate(row) if mark in "Xo"]
        colour = {"X": INK, "o": BLANK}
        for r, c in drawn:
            self.assertEqual(over_ink[r][c], colour[ARROW[r][c]], (r, c))
            self.assertEqual(over_grid[r][c], colour[ARROW[r][c]], (r, c))
        shows = sum(over_ink[r][c] != under_ink[r][c] for r in range(len(ARROW)) for c in range(16))
        self.assertGreaterEqual(shows, 30, "the pointer barely shows over set cells")
        self.assertEqual(v.quit()[0], 0)


class Listing(DesktopTest):
    def test_two_hundred_long_names_list_a_screen_at_a_time_with_no_entry_cut(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        names = ["calculator_screen_%03d" % i for i in range(200)]
        for name in names:
            with open(os.path.join(folder, name + ".GRO"), "wb") as f:
                f.write(HEADER + b"131 64 ")
        glyphs = load_text_glyphs()
        v = self.start(cwd=folder)
        v.move(319, 199)  # the text screen's pointer, an inverted cell, out of the listing's way
        v.key("F3")
        seen = []
        first_row = 4  # below the dialog's title and the heading
        shown_first = None
        for page in range(7):
            last = page == 6
            marker = "Name of file:" if last else "-- more --"

            def shows_page(s):
                rows = s.text_rows(glyphs)
                return rows[first_row] != shown_first and any(marker in row for row in rows)
            rows = v.wait_for(shows_page, timeout=10, what="page %d of the listing" % (page + 1)).text_rows(glyphs)
            shown_first = rows[first_row]
            self.keep(v, "listing-page-%d" % (page + 1))
            self.assertIn("LOAD from", rows[1])
            self.assertIn("Directory listing of *.GRO, *.HP and *.PNG", rows[3])
            for row in rows:
                for match in re.finditer(r"calculator_screen_\d*", row):
                    self.assertEqual(len(match.group()), 21, "a name cut at the line's end: %r" % row)
                    self.assertEqual(row[match.end():match.end() + 9], " 131 x 64", row)
                    seen.append(match.group())
            if not last:
                v.key("space")
        self.assertEqual(sorted(seen), names)
        v.key("Escape")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the canvas back")
        self.assertEqual(v.quit()[0], 0)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def shows_any_text(glyphs, text):
    return lambda s: any(text in row for row in s.text_rows(glyphs))


class HelpAndSaving(DesktopTest):
    def test_f1_shows_the_help_and_a_key_on_each_page_brings_the_canvas_back_unchanged(self):
        glyphs = load_text_glyphs()
        v = self.start()
        v.click(20, 20)
        v.move(300, 170)
        before = v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the painted cell")
        v.key("F1")
        shot = v.wait_for(shows_any_text(glyphs, "Veldor help, page 1"), what="the help")
        rows = shot.text_rows(glyphs)
        self.keep(v, "help-page-1")
        pages = int(next(row for row in rows if "Veldor help, page" in row).split(" of ")[1].split()[0])
        for page in range(2, pages + 1):
            v.key("space")
            rows += v.wait_for(shows_any_text(glyphs, "page %d of" % page),
                               what="help page %d" % page).text_rows(glyphs)
            self.keep(v, "help-page-%d" % page)
        self.assertTrue(any(row.startswith("  F1 ") and "this help" in row for row in rows), rows)
        self.assertTrue(any("E, Alt+E" in row and "erase a block" in row for row in rows), rows)
        v.key("space")
        after = v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the canvas back")
        self.assertEqual(after.data, before.data)
        self.assertEqual(v.quit()[0], 0)

    def test_ctrl_s_writes_the_loaded_131_by_64_grob_whole_and_asks_nothing(self):
        glyphs = load_text_glyphs()
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "FROG.GRO"), "wb") as f:
            f.write(grob_bytes(131, 64, {(0, 0), (130, 63)}))
        v = self.start(cwd=folder)
        v.key("F3")
        v.wait_for(shows_any_text(glyphs, "Name of file:"), what="the load dialog")
        v.type("FROG")
        v.key("Return")
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(0, 0, 2), what="the loaded image")
        v.click(20, 20)                          # cell (10, 10)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the painted cell")
        v.key("ctrl+s")
        expected = grob_bytes(131, 64, {(0, 0), (130, 63), (10, 10)})
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and read_bytes(os.path.join(folder, "FROG.GRO")) != expected:
            time.sleep(0.05)
        self.assertEqual(read_bytes(os.path.join(folder, "FROG.GRO")), expected)
        self.assertTrue(v.screenshot().cell_set(10, 10, 2), "the canvas stays: no question was asked")
        self.assertTrue(v.title().startswith("FROG.GRO"), v.title())  # no mark of unsaved changes
        v.key("alt+x")                           # saved: it quits without the question
        self.assertEqual(v.finish()[0], 0)

    def test_ctrl_s_on_a_new_image_asks_for_a_name_and_s_at_the_quit_question_saves_and_quits(self):
        glyphs = load_text_glyphs()
        v = self.start()
        v.click(20, 20)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the painted cell")
        v.key("ctrl+s")
        v.wait_for(shows_any_text(glyphs, "Name of file:"), what="the name prompt")
        v.type("first")
        v.key("Return")
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the canvas back")
        with open(os.path.join(v.cwd, "first.GRO"), "rb") as f:
            self.assertEqual(f.read(), grob_bytes(159, 93, {(10, 10)}))
        v.click(40, 20)                          # cell (20, 10)
        v.key("alt+x")
        v.wait_for(shows_any_text(glyphs, "Quit anyway (Y/N)?"), what="the quit question")
        v.key("s")
        code, out, err = v.finish()
        self.assertEqual(code, 0, err)
        with open(os.path.join(v.cwd, "first.GRO"), "rb") as f:
            self.assertEqual(f.read(), grob_bytes(159, 93, {(10, 10), (20, 10)}))
        self.assertIn("Thank you for using Veldor.", out)


class KeysInTools(DesktopTest):
    def test_a_box_drawn_with_the_arrows_and_two_enters(self):
        v = self.start()
        v.move(20, 20)                           # over cell (10, 10) at zoom 2
        v.key("b", "Return")
        v.key(*(["Right"] * 5 + ["Down"] * 3))
        v.key("Return")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(15, 13, 2), what="the box")
        self.keep(v, "box-by-keys")
        self.assertEqual(shot.cells(9, 9, 8, 6, 2),
                         ["........", ".######.", ".#....#.", ".#....#.", ".######.", "........"])
        self.assertEqual(v.quit()[0], 0)


class Drop(DesktopTest):
    def test_a_file_dropped_on_the_window_opens_after_the_question_for_a_changed_image(self):
        from xdnd import drop_files
        glyphs = load_text_glyphs()
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        frog = os.path.join(folder, "FROG.GRO")
        with open(frog, "wb") as f:
            f.write(grob_bytes(131, 64, {(3, 2)}))
        v = self.start()
        v.click(20, 20)                          # a change: the drop asks first
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the painted cell")
        self.assertTrue(drop_files(v.display, int(v.window), [frog, os.path.join(folder, "other.png")]),
                        "the window finished the drop")
        v.wait_for(shows_any_text(glyphs, "Open the dropped file anyway (Y/N)?"), what="the question")
        v.key("y")
        v.wait_for(shows_any_text(glyphs, "1 more file dropped with it was not opened."), what="the line")
        v.key("space")
        shot = v.wait_for(lambda s: s.cell_set(3, 2, 2), what="the dropped image")
        self.assertFalse(shot.cell_set(10, 10, 2))
        self.assertTrue(v.title().startswith("FROG.GRO"), v.title())
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
