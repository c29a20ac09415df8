"""End-to-end tests of the real veldor binary in Xvfb, driven with xdotool."""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from harness import BINARY, BLANK, dac8, GRID, grob_bytes, HEADER, INK, quiet_wake_ups, wake_ups, XserverTest  # noqa: E402


class VeldorTest(XserverTest):
    """The editor's cases."""


class StartAndQuit(VeldorTest):
    def test_shows_grid_and_status_bar_then_alt_x_says_farewell(self):
        v = self.start()
        v.move(200, 100)
        shot = v.wait_for(lambda s: s.pixel(0, 0) == GRID)
        self.keep(v, "start")
        self.assertEqual(shot.pixel(1, 0), BLANK)
        self.assertEqual(shot.pixel(2, 2), GRID)
        self.assertEqual(shot.pixel(316, 184), GRID)
        self.assertEqual(shot.pixel(318, 10), BLANK)
        self.assertEqual(shot.pixel(5, 186), (dac8(31),) * 3)
        self.assertEqual(shot.pixel(5, 193), (dac8(59),) * 3)
        self.assertEqual(shot.pixel(5, 199), (dac8(35),) * 3)
        code, out, _ = v.quit()
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith(" Thank you for using Veldor. \n"), out)
        self.assertTrue(out.endswith("\n   See you in the next version! \n"), out)

    def test_without_a_display_there_is_no_mouse(self):
        env = {k: val for k, val in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        run = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=20)
        self.assertEqual(run.returncode, 1)
        self.assertIn("\n Sorry, you need a mouse to use Veldor. \n", run.stdout)
        self.assertTrue(run.stdout.startswith("\n VELDOR v0.5 - "), run.stdout)


class DrawingByHand(VeldorTest):
    def test_pen_keys_readout_and_zoom(self):
        v = self.start()
        v.click(20, 20)                      # cell (10, 10)
        v.drag(40, 40, 60, 40)               # from cell (20, 20) to (30, 20)
        v.move(100, 100)                     # cell (50, 50)
        v.key("Return", "Right", "Return", "Down", "Return")
        v.move(300, 170)                     # the pointer is part of the picture: move it away
        shot = v.wait_for(lambda s: s.cell_set(51, 51, 2), what="the cells set from the keyboard")
        self.keep(v, "pen")
        self.assertTrue(shot.cell_set(10, 10, 2))
        self.assertTrue(shot.cell_set(20, 20, 2) and shot.cell_set(30, 20, 2))
        self.assertEqual(shot.cells(50, 50, 2, 2, 2), ["##", ".#"])
        self.assertEqual(shot.pixel(21, 21), INK)
        self.assertEqual(shot.pixel(19, 19), BLANK)

        v.click(20, 20, button=3)            # the right button clears
        v.move(102, 102)
        v.key("space")
        v.move(300, 170)
        shot = v.wait_for(lambda s: not s.cell_set(51, 51, 2), what="the cells cleared")
        self.assertFalse(shot.cell_set(10, 10, 2))
        self.assertEqual(shot.pixel(20, 20), GRID)
        self.assertEqual(shot.pixel(21, 21), BLANK)

        v.move(31, 61)
        shot = v.wait_for(lambda s: s.readout() == "15   30 ", what="the readout 15, 30")
        v.key("plus")
        # The readout is drawn at the idle pass after the switch: wait for it, not only the grid.
        shot = v.wait_for(lambda s: s.pixel(3, 3) == GRID and s.pixel(2, 2) == BLANK and s.readout().strip() != "",
                          what="zoom 3 and its readout")
        self.keep(v, "zoom3")
        self.assertTrue(shot.cell_set(20, 20, 3) and shot.cell_set(50, 50, 3))
        self.assertEqual(shot.readout(), "10   20 ")  # the pointer stays put, over another cell
        v.key("minus")
        shot = v.wait_for(lambda s: s.pixel(2, 2) == GRID, what="zoom 2")
        self.assertTrue(shot.cell_set(20, 20, 2) and shot.cell_set(50, 50, 2))
        self.assertEqual(v.quit()[0], 0)


class QuickClicks(VeldorTest):
    def quick_click(self, v, x, y):
        v.move(x, y)
        v.xdotool("click", 1)               # press and release in one go, with no pause between

    def test_a_quick_click_reaches_the_pen_the_line_tool_and_the_fill(self):
        v = self.start()
        self.quick_click(v, 20, 20)         # the pen: cell (10, 10)
        v.key("l")
        self.quick_click(v, 40, 40)         # a line of one cell: (20, 20)
        v.key("b")                          # a box with corners (50, 10) and (56, 14), dragged
        v.drag(100, 20, 112, 28)
        v.key("f")
        self.quick_click(v, 106, 24)        # fill inside the box
        self.quick_click(v, 60, 60)         # the pen again, after the tools: (30, 30)
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(30, 30, 2) and s.cell_set(53, 12, 2), what="every click seen")
        self.keep(v, "quick_clicks")
        self.assertTrue(shot.cell_set(10, 10, 2) and shot.cell_set(20, 20, 2))
        self.assertEqual(shot.cells(19, 19, 3, 3, 2), ["...", ".#.", "..."])
        self.assertEqual(shot.cells(50, 10, 7, 5, 2), ["#######"] * 5)
        self.assertEqual(v.quit()[0], 0)


class EditingTools(VeldorTest):
    def away(self, v):
        v.move(300, 170)

    def test_move_line_box_and_fill(self):
        v = self.start()
        # Two set cells, moved three cells right by dragging the block and dropping it.
        v.click(20, 20)
        v.click(22, 22)
        v.key("m")
        v.drag(20, 20, 24, 24)
        v.click(26, 20)
        self.away(v)
        shot = v.wait_for(lambda s: s.cells(10, 10, 6, 2, 2) == ["...#..", "....#."], what="the moved block")
        self.keep(v, "move")

        v.key("l")                              # a line from cell (0, 40) to cell (10, 45)
        v.drag(0, 80, 21, 91)
        self.away(v)
        shot = v.wait_for(lambda s: s.cell_set(10, 45, 2), what="the line")
        self.assertEqual(shot.cells(0, 40, 11, 6, 2),
                         ["#..........", ".##........", "...##......", ".....##....", ".......##..", ".........##"])

        v.key("b")                              # a box with corners (50, 10) and (56, 14)
        v.drag(100, 20, 112, 28)
        self.away(v)
        shot = v.wait_for(lambda s: s.cell_set(56, 14, 2), what="the box")
        self.assertEqual(shot.cells(50, 10, 7, 5, 2), ["#######", "#.....#", "#.....#", "#.....#", "#######"])

        v.key("f")                              # fill inside the box
        v.click(106, 24)
        self.away(v)
        shot = v.wait_for(lambda s: s.cell_set(53, 12, 2), what="the fill")
        self.keep(v, "tools")
        self.assertEqual(shot.cells(49, 9, 9, 7, 2), [".........", ".#######.", ".#######.", ".#######.",
                                                       ".#######.", ".#######.", "........."])
        self.assertEqual(shot.cells(10, 10, 6, 2, 2), ["...#..", "....#."])
        self.assertEqual(v.quit()[0], 0)


class StillClicks(VeldorTest):
    """A click with the pointer at rest: press and release and then nothing, no move to follow."""

    def still_click(self, v, x, y):
        """Once the readout shows the pointer's cell (x, y at zoom 2): the move is taken, the pointer rests."""
        shown = ("%-3d, %-3d" % (x // 2, y // 2)).replace(",", " ")  # the readout's comma reads as a blank
        v.wait_for(lambda s: s.readout() == shown, what="the pointer at rest")
        v.xdotool("click", 1)

    def test_a_still_click_fills_and_places_a_block_at_once_and_the_idle_editor_sleeps(self):
        v = self.start()
        for i in range(5):
            v.key("F12")
            v.key("f")
            v.move(100 + 20 * i, 60)
            self.still_click(v, 100 + 20 * i, 60)
            v.wait_for(lambda s: s.cell_set(0, 0, 2) and s.cell_set(158, 91, 2), timeout=1.0,
                       what="the fill of try %d within 1 s" % (i + 1))
        self.keep(v, "still_fill")

        v.key("F12")
        v.click(20, 20)                         # cells (10, 10) and (14, 10)
        v.click(28, 20)
        v.key("c")
        v.drag(20, 20, 30, 22)                  # the block of cells (10, 10) to (14, 10)
        v.move(60, 60)
        self.still_click(v, 60, 60)
        # Its left end lies under the pointer; the right one shows.
        shot = v.wait_for(lambda s: s.cell_set(34, 30, 2), timeout=1.0, what="the block placed within 1 s")
        self.keep(v, "still_place")
        self.assertEqual(shot.cells(33, 29, 3, 3, 2), ["...", ".#.", "..."])

        # The journal of the change is written a second after it; then nothing is due.
        journal = os.path.join(v.state_home, "veldor")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not (os.path.isdir(journal) and
                                                   any(n.endswith(".GRO") for n in os.listdir(journal))):
            time.sleep(0.05)
        before = quiet_wake_ups(v.proc.pid)
        time.sleep(1.0)
        self.assertEqual(wake_ups(v.proc.pid) - before, 0, "the idle editor is woken")
        self.assertEqual(v.quit()[0], 0)


def shows_text(shot):
    """Grey text stands in the text screen's second or third row (the quit question)."""
    return any(shot.window_pixel(x, y) == (170, 170, 170) for x in range(0, 480) for y in range(16, 48))


class UndoAndQuit(VeldorTest):
    def test_three_clicks_two_undos_and_a_redo(self):
        v = self.start()
        for x in (20, 40, 60):                  # cells (10, 10), (20, 10), (30, 10)
            v.click(x, 20)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(30, 10, 2), what="three cells")
        v.key("ctrl+z", "ctrl+z")
        shot = v.wait_for(lambda s: not s.cell_set(20, 10, 2), what="two clicks undone")
        self.keep(v, "undone-twice")
        self.assertEqual([shot.cell_set(c, 10, 2) for c in (10, 20, 30)], [True, False, False])
        v.key("ctrl+y")
        shot = v.wait_for(lambda s: s.cell_set(20, 10, 2), what="one click redone")
        self.keep(v, "redone-once")
        self.assertEqual([shot.cell_set(c, 10, 2) for c in (10, 20, 30)], [True, True, False])
        self.assertEqual(v.quit()[0], 0)

    def test_sigterm_at_the_save_prompt_leaves_the_drawn_cells_in_a_recovery_file(self):
        v = self.start()
        v.click(20, 20)                         # cell (10, 10)
        v.click(40, 42)                         # cell (20, 21)
        v.key("F2")
        v.drag(0, 0, 30, 30)
        v.wait_for(shows_title, what="the save dialog's name prompt")
        sent = time.monotonic()
        v.proc.send_signal(signal.SIGTERM)
        code, _, err = v.finish(timeout=5)
        self.assertLess(time.monotonic() - sent, 1.0)
        self.assertEqual(code, 143)
        self.assertEqual(err, "Veldor: image saved as VELDOR-RECOVERED.GRO\n")
        with open(os.path.join(v.cwd, "VELDOR-RECOVERED.GRO"), "rb") as f:
            self.assertEqual(f.read(), grob_bytes(159, 93, {(10, 10), (20, 21)}))

    def test_a_lost_display_saves_a_changed_image_too(self):
        v = self.start()
        v.click(20, 20)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the cell drawn")
        v.xdotool("windowkill", v.window)
        code, _, err = v.finish(timeout=5)
        self.assertEqual(code, 1)
        self.assertEqual(err, "Veldor: image saved as VELDOR-RECOVERED.GRO\n"
                              "Veldor: the window or the display has gone away; ending.\n")
        with open(os.path.join(v.cwd, "VELDOR-RECOVERED.GRO"), "rb") as f:
            self.assertEqual(f.read(), grob_bytes(159, 93, {(10, 10)}))

    def test_alt_x_on_a_changed_image_asks_first(self):
        v = self.start()
        v.click(20, 20)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the cell drawn")
        v.key("alt+x")
        v.wait_for(shows_text, what="the quit question")
        self.keep(v, "quit-question")
        self.assertIsNone(v.proc.poll())
        v.key("n")
        shot = v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the canvas back after N")
        self.assertTrue(shot.cell_set(10, 10, 2))
        v.key("alt+x")
        v.wait_for(shows_text, what="the quit question again")
        v.key("y")
        code, out, _ = v.finish()
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith(" Thank you for using Veldor. \n"), out)


def big_png(width, height):
    """A valid PNG of 16-bit RGBA rows that compress well but take long to decode."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    packer = zlib.compressobj(1)
    row = b"\4" + bytes(range(256)) * (width * 8 // 256) + b"\0" * (width * 8 % 256)  # Paeth-filtered
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def shows_title(shot):
    """A dialog's yellow title stands in one of the text screen's first two rows."""
    return any(shot.window_pixel(x, y) == (255, 255, 85) for x in range(0, 240) for y in range(0, 48))


class GrobFiles(VeldorTest):
    def test_save_then_load_back_after_another_drawing(self):
        v = self.start()
        v.click(20, 20)                         # cell (10, 10)
        v.click(26, 22)                         # cell (13, 11)
        v.key("F2")
        v.drag(20, 20, 40, 24)                  # the region of cells 10..19 x 10..11
        v.wait_for(shows_title, what="the save dialog")
        v.type("frog")
        v.key("Return")
        path = os.path.join(v.cwd, "frog.GRO")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID and os.path.exists(path), what="the canvas back after the save")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), HEADER + b"10 2 10008000")

        v.key("F12")                            # another drawing
        v.click(200, 100)
        v.key("F3")
        v.wait_for(shows_title, what="the load dialog")
        self.keep(v, "load-dialog")
        v.type("FROG.GRO")                      # letter case does not matter
        v.key("Return")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(3, 1, 2), what="the loaded image at the top-left")
        self.keep(v, "loaded")
        self.assertEqual(shot.cells(0, 0, 11, 3, 2), ["#..........", "...#.......", "..........."])
        self.assertFalse(shot.cell_set(100, 50, 2))
        self.assertEqual(v.quit()[0], 0)

    def test_a_region_saved_as_png_and_a_png_loaded(self):
        v = self.start()
        v.click(20, 20)                         # cell (10, 10)
        v.click(26, 22)                         # cell (13, 11)
        v.key("F2")
        v.drag(20, 20, 40, 24)                  # cells 10..19 x 10..11
        v.wait_for(shows_title, what="the save dialog")
        v.type("frog.png")
        v.key("Return")
        path = os.path.join(v.cwd, "frog.png")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID and os.path.exists(path), what="the canvas back after the save")
        facts = subprocess.run(["identify", "-format", "%w %h %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]",
                                path], capture_output=True, text=True, check=True).stdout
        self.assertEqual(facts, "10 2 1 0")
        grey = subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
        self.assertEqual([i for i, g in enumerate(grey) if g == 0], [0, 13], "set pixels are black")

        # A picture made elsewhere: ImageMagick's RGB drawing, larger than the canvas.
        subprocess.run(["convert", "-size", "400x300", "xc:white", "-fill", "black", "-draw", "rectangle 2,1 4,3",
                        "-draw", "rectangle 150,80 399,299", "-type", "TrueColor", os.path.join(v.cwd, "photo.png")],
                       check=True)
        v.key("F12")
        v.key("F3")
        v.wait_for(shows_title, what="the load dialog")
        v.type("PHOTO.PNG")
        v.key("Return")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(2, 1, 2), what="the PNG's top-left on the canvas")
        self.keep(v, "png-loaded")
        self.assertEqual(shot.cells(0, 0, 6, 5, 2), ["......", "..###.", "..###.", "..###.", "......"])
        self.assertTrue(shot.cell_set(158, 92, 2))
        self.assertFalse(shot.cell_set(149, 79, 2))
        self.assertEqual(v.quit()[0], 0)

    def test_esc_stops_a_long_png_load_and_the_image_before_stays(self):
        v = self.start()
        # 8000 x 8000 pixels of 16-bit RGBA, a few MB: over two seconds to read here.
        with open(os.path.join(v.cwd, "huge.png"), "wb") as f:
            f.write(big_png(8000, 8000))
        v.click(20, 20)                         # cell (10, 10)
        v.key("F3")
        v.wait_for(shows_title, what="the load dialog")
        v.type("huge.png")
        v.key("Return")
        time.sleep(0.8)
        self.keep(v, "png-loading")
        start = time.monotonic()
        v.key("Escape")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.pixel(0, 0) in (GRID, INK) and s.cell_set(10, 10, 2), timeout=5.0,
                          what="the canvas as it was")
        self.assertLess(time.monotonic() - start, 1.5)
        self.assertFalse(shot.cell_set(0, 0, 2), "nothing of the file was loaded")
        self.assertEqual(v.quit()[0], 0)

    def test_command_line_opens_an_image_or_says_why_not(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "start.GRO"), "wb") as f:
            f.write(HEADER + b"3 1 50")
        v = self.start("start", cwd=folder)
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(0, 0, 2), what="the image named on the command line")
        self.assertEqual(shot.cells(0, 0, 4, 1, 2), ["#.#."])
        self.assertEqual(v.quit()[0], 0)

        run = subprocess.run([BINARY, "missing"], cwd=folder, env=dict(os.environ, DISPLAY=self.x.display),
                             capture_output=True, text=True, timeout=20)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stdout.endswith("\n Error: missing.GRO not found \n"), run.stdout)


class LargeImage(VeldorTest):
    def test_a_large_image_scrolls_with_the_wheel_zooms_and_changes_size(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        image = os.path.join(folder, "Big.gro")
        with open(image, "wb") as f:
            f.write(grob_bytes(200, 120, {(0, 0), (199, 119), (100, 60)}))
        v = self.start(image)
        self.assertEqual(v.title(), "Big.gro - 200 x 120 - zoom 2 - Veldor")
        v.move(100, 100)
        v.wait_for(lambda s: s.cell_set(0, 0, 2) and s.cell_set(100, 60, 2), what="the image's top-left part")
        for _ in range(10):                     # down to the bottom, 4 rows a notch
            v.xdotool("click", 5)
        v.xdotool("keydown", "shift")
        for _ in range(15):                     # Shift+wheel: sideways, to the right edge
            v.xdotool("click", 5)
        v.xdotool("keyup", "shift")
        shot = v.wait_for(lambda s: s.cell_set(199 - 41, 119 - 27, 2), what="the bottom-right corner in view")
        self.keep(v, "scrolled")
        self.assertFalse(shot.cell_set(0, 0, 2))
        self.assertTrue(shot.cell_set(100 - 41, 60 - 27, 2))
        v.key("plus")
        v.wait_for(lambda s: s.cell_set(100 - 41, 60 - 27, 3), what="zoom 3 from the same origin")
        self.assertEqual(v.title(), "Big.gro - 200 x 120 - zoom 3 - Veldor")
        v.key("alt+i")
        time.sleep(0.3)                         # the size question on the text screen
        v.type("50x40")
        v.key("Return")
        shot = v.wait_for(lambda s: s.cell_set(0, 0, 3) and s.pixel(200, 150) == BLANK, what="the image cut to 50 x 40")
        self.keep(v, "resized")
        self.assertEqual(v.title(), "*Big.gro - 50 x 40 - zoom 3 - Veldor")
        self.assertEqual(shot.pixel(147, 0), GRID, "the last column's cell")
        self.assertEqual(shot.pixel(150, 0), BLANK, "black beyond the image, no grid")
        v.key("ctrl+z")
        v.wait_for(lambda s: s.pixel(150, 0) == GRID, what="the size change undone")
        self.assertEqual(v.title(), "Big.gro - 200 x 120 - zoom 3 - Veldor")
        self.assertEqual(v.quit()[0], 0)


    def test_ctrl_wheel_zooms_about_the_pixel_under_the_pointer(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        image = os.path.join(folder, "Big.gro")
        with open(image, "wb") as f:
            f.write(grob_bytes(200, 120, {(100, 60)}))
        v = self.start(image)
        v.move(201, 121)                        # over the pixel (100, 60) at zoom 2
        v.wait_for(lambda s: s.cell_set(100, 60, 2), what="the image")
        v.xdotool("keydown", "ctrl")
        v.xdotool("click", 4)                   # the wheel away from the user: closer
        v.xdotool("keyup", "ctrl")
        # At zoom 3 the pixel is still under the pointer: the view's origin is (33, 20).
        v.wait_for(lambda s: s.cell_set(100 - 33, 60 - 20, 3), what="zoom 3 about the pointer")
        self.assertEqual(v.title(), "Big.gro - 200 x 120 - zoom 3 - Veldor")
        self.assertEqual(v.quit()[0], 0)


class Desktop(VeldorTest):
    def test_started_like_a_menu_entry_the_title_names_the_image_and_saves_stay_in_the_start_folder(self):
        pictures = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, pictures, ignore_errors=True)
        image = os.path.join(pictures, "Start.gro")
        with open(image, "wb") as f:
            f.write(HEADER + b"3 1 50")
        v = self.start(image)                   # a menu passes the whole path and starts in another folder
        self.assertEqual(v.title(), "Start.gro - 3 x 1 - zoom 2 - Veldor")
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(2, 0, 2), what="the image named on the command line")
        v.key("F2")
        v.drag(0, 0, 10, 4)
        v.wait_for(shows_title, what="the save dialog")
        v.type("copy")
        v.key("Return")
        saved = os.path.join(v.cwd, "copy.GRO")
        v.wait_for(lambda s: s.pixel(0, 0) == INK and os.path.exists(saved), what="the canvas back after the save")
        self.assertEqual(v.title(), "copy.GRO - 3 x 1 - zoom 2 - Veldor")
        self.assertFalse(os.path.exists(os.path.join(pictures, "copy.GRO")))
        v.key("F12")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the new image")
        self.assertEqual(v.title(), "*3 x 1 - zoom 2 - Veldor")  # no name, and unlike the saved one
        self.assertEqual(v.quit()[0], 0)


class Printing(VeldorTest):
    def test_prints_a_drawn_region_into_a_job_file(self):
        v = self.start()
        v.click(0, 0)
        v.click(6, 2)                           # cells (0, 0) and (3, 1)
        v.key("alt+h")
        v.drag(0, 0, 8, 4)                      # the 4 x 2 region
        v.wait_for(shows_title, what="the print dialog")
        v.type("2")
        v.key("Return")
        time.sleep(0.2)
        self.keep(v, "print-dialog")
        v.key("Return")
        v.wait_for(lambda s: s.pixel(0, 186) != BLANK, what="the canvas after printing")
        with open(os.path.join(v.cwd, "LPT1-0001.PCL"), "rb") as f:
            job = f.read()
        row0 = b"\x1b*b8W" + b"\xff\xff" + b"\0" * 6
        row1 = b"\x1b*b8W" + b"\0" * 6 + b"\xff\xff"
        self.assertEqual(job, b"\x1b*t150R\x1b*r0A" + row0 * 16 + row1 * 16 + b"\x1b*rB\x1b&l0H")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(0, 0, 2), what="the image back")
        self.assertEqual(shot.cells(0, 0, 4, 2, 2), ["#...", "...#"])
        self.assertEqual(v.quit()[0], 0)


class BadInputInTheWindow(VeldorTest):
    def test_a_garbage_file_and_a_failing_printer_command_get_their_errors(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "JUNK.GRO"), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n not a graphics object")
        v = self.start(cwd=folder, env={"VELDOR_LPT1": "|cat > /dev/null; exit 3"})
        v.click(10, 10)
        v.key("F3")
        v.wait_for(shows_title, what="the load dialog")
        v.type("junk")
        v.key("Return")
        time.sleep(0.3)
        self.keep(v, "load-error")
        self.assertTrue(shows_title(v.screenshot()), "the dialog waits for a key after its error")
        v.key("x")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(5, 5, 2), what="the previous image back")
        self.assertEqual(shot.cells(4, 4, 3, 3, 2), ["...", ".#.", "..."])

        v.key("alt+h")
        v.drag(0, 0, 20, 20)
        v.wait_for(shows_title, what="the print dialog")
        v.type("1")
        v.key("Return", "Return")
        time.sleep(0.4)
        self.keep(v, "print-error")
        v.key("x")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(5, 5, 2), what="the image back after the failed print")
        code, out, _ = v.quit()
        self.assertEqual(code, 0)

    def test_a_printer_command_receives_the_job(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        v = self.start(cwd=folder, env={"VELDOR_LPT1": "|cat > piped.pcl"})
        v.key("alt+h")
        v.drag(0, 0, 4, 2)
        v.wait_for(shows_title, what="the print dialog")
        v.type("1")
        v.key("Return", "Return")
        v.wait_for(lambda s: s.pixel(0, 186) != BLANK, what="the canvas after printing")
        with open(os.path.join(folder, "piped.pcl"), "rb") as f:
            self.assertEqual(f.read(), b"\x1b*t150R\x1b*r0A" + b"\x1b*b2W\0\0" * 8 + b"\x1b*rB\x1b&l0H")
        self.assertEqual(v.quit()[0], 0)


def text_cell_inked(shot, column, row):
    """Whether the text screen's cell shows any of the dialog's yellow (640 x 400 scaled by 1.5)."""
    return any(shot.window_pixel(x, y) == (255, 255, 85)
               for x in range(column * 12, column * 12 + 12) for y in range(row * 24, row * 24 + 22))


class PrintingNeverHangs(VeldorTest):
    def test_a_stalled_command_shows_its_progress_and_esc_cancels_it(self):
        v = self.start(env={"VELDOR_LPT1": "|sleep 600"})
        v.click(10, 10)
        v.key("alt+h")
        v.drag(0, 0, 318, 186)                  # the whole canvas
        v.wait_for(shows_title, what="the print dialog")
        v.type("10")
        v.key("Return")
        time.sleep(0.2)
        v.key("Return")
        time.sleep(1.5)
        self.keep(v, "print-progress")
        shot = v.screenshot()
        self.assertTrue(shows_title(shot), "the dialog shows while the job is stalled")
        # Row 16 under "Printing... Please wait." reads "   %3d% sent ": no hundreds digit,
        # a units digit, the per cent sign and the word.
        progress = [text_cell_inked(shot, c, 16) for c in range(12)]
        self.assertEqual(progress[:4], [False] * 4, "a percentage below 100")
        self.assertTrue(progress[5] and progress[6] and all(progress[8:12]), progress)
        v.key("Escape")
        started = time.monotonic()
        v.wait_for(lambda s: s.pixel(0, 186) != BLANK, timeout=1.0, what="the canvas within a second of Esc")
        self.assertLess(time.monotonic() - started, 1.0)
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(5, 5, 2), what="the image back")
        self.assertEqual(shot.cells(4, 4, 3, 3, 2), ["...", ".#.", "..."])
        code, _, err = v.quit()
        self.assertEqual(code, 0, err)

    def test_sigterm_ends_the_program_and_its_printer_command_during_a_stalled_job(self):
        v = self.start(env={"VELDOR_LPT1": "|echo $$ > cmd.pid; exec sleep 600"})
        v.key("alt+h")
        v.drag(0, 0, 318, 186)
        v.wait_for(shows_title, what="the print dialog")
        v.type("10")
        v.key("Return")
        time.sleep(0.2)
        v.key("Return")
        time.sleep(1.0)
        with open(os.path.join(v.cwd, "cmd.pid")) as f:
            command = int(f.read())
        v.proc.terminate()
        v.proc.wait(timeout=1.0)
        self.assertEqual(v.proc.returncode, 128 + 15)
        with self.assertRaises(ProcessLookupError):
            os.kill(command, 0)


class HostileSurroundings(VeldorTest):
    def test_dev_zero_on_the_command_line_is_refused_at_once(self):
        # Measured beside the refusal of a missing file, so that a slow start on a busy
        # machine (the sanitizer build) is not counted.
        def refuse(argument):
            started = time.monotonic()
            run = subprocess.run([BINARY, argument], env=dict(os.environ, DISPLAY=self.x.display),
                                 capture_output=True, text=True, timeout=20)
            return time.monotonic() - started, run

        missing_seconds, _ = refuse("missing")
        zero_seconds, run = refuse("/dev/./zero")
        self.assertLess(zero_seconds, missing_seconds + 1.0)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stdout.endswith("\n Error: /dev/./zero is not a GROB file \n"), run.stdout)

    def test_a_fifo_as_settings_file_still_opens_the_window(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        os.mkfifo(os.path.join(folder, "VELDOR.CFG"))
        v = self.start(cwd=folder)
        v.move(300, 170)
        v.wait_for(lambda s: s.pixel(0, 0) == GRID, what="the canvas")
        self.assertEqual(v.quit()[0], 0)

    def test_with_descriptor_1_closed_a_load_works_and_alt_x_exits_0(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        with open(os.path.join(folder, "DOT.GRO"), "wb") as f:
            f.write(HEADER + b"2 1 10")
        v = self.start(cwd=folder, close_stdout=True)
        v.key("F3")
        v.wait_for(shows_title, what="the load dialog")
        v.type("dot")
        v.key("Return")
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(0, 0, 2), what="the loaded image")
        self.assertEqual(v.quit()[0], 0)

    def test_a_killed_display_connection_ends_the_program_with_one_line(self):
        for how in ("windowkill", "windowclose"):
            with self.subTest(how):
                v = self.start()
                v.click(10, 10)
                v.key("ctrl+z")                 # an unchanged image: nothing to recover
                v.xdotool(how, v.window)
                code, out, err = v.finish(timeout=5)
                self.assertEqual(code, 1)
                self.assertEqual(err, "Veldor: the window or the display has gone away; ending.\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
