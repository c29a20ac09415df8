"""End-to-end: large transfers from the clipboard against a real owner (xclip) in Xvfb: the
largest GROB text, and a picture of a megabyte through the import screen."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import HEADER  # noqa: E402
from test_veldor import VeldorTest  # noqa: E402


class LargeClipboard(VeldorTest):
    def offer(self, v, data, target=None):
        """Another program owns the clipboard and offers the data until the test ends."""
        args = ["xclip", "-selection", "clipboard", "-i", "-quiet"] + (["-t", target] if target else [])
        owner = subprocess.Popen(args, env=v.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        owner.stdin.write(data)
        owner.stdin.close()
        self.addCleanup(lambda: (owner.kill(), owner.wait()))
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            targets = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"], env=v.env,
                                     capture_output=True, timeout=10).stdout
            if (target or "UTF8_STRING").encode() in targets:
                return
            time.sleep(0.05)

    def test_the_largest_grob_text_pastes_whole(self):
        v = self.start()
        # 4,096 x 1,024, about a megabyte: the top row and the left column set.
        digits = "F" * 1024 + ("1" + "0" * 1023) * 1023
        self.offer(v, HEADER + b"4096 1024 " + digits.encode())
        v.move(0, 0)
        v.key("ctrl+v")
        v.move(2, 0)
        v.move(0, 0)
        v.click(0, 0)
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(100, 0, 2) and s.cell_set(0, 80, 2), timeout=10,
                          what="the pasted GROB's row and column")
        self.keep(v, "large-grob")
        self.assertEqual(shot.cells(0, 0, 4, 3, 2), ["####", "#...", "#..."])
        self.assertEqual(v.quit()[0], 0)

    def test_a_megabyte_picture_pastes_through_the_import_screen(self):
        v = self.start()
        with tempfile.TemporaryDirectory() as folder:
            picture = os.path.join(folder, "noise.png")
            subprocess.run(["convert", "-seed", "5", "-size", "600x600", "xc:", "+noise", "Random", picture], check=True)
            data = open(picture, "rb").read()
        self.assertGreater(len(data), 1 << 20)
        self.offer(v, data, "image/png")
        v.move(0, 0)
        v.key("ctrl+v")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not v.title().startswith("import: "):
            time.sleep(0.05)
        self.assertEqual(v.title(), "import: Floyd-Steinberg, 64 x 64 (fit 131 x 64), brightness 50 %, contrast 100 % - Veldor")
        v.key("Return")
        v.move(2, 0)
        v.move(0, 0)
        v.click(0, 0)
        v.move(300, 170)
        shot = v.wait_for_settled(lambda s: sum(s.cell_set(c, r, 2) for c in range(64) for r in range(64)) > 1000,
                                  timeout=10, what="the pasted picture")
        self.keep(v, "pasted-picture")
        inside = sum(shot.cell_set(c, r, 2) for c in range(64) for r in range(64))
        beyond = sum(shot.cell_set(c, r, 2) for c in range(64, 140) for r in range(80))
        self.assertTrue(0.3 < inside / 4096 < 0.7, inside)
        self.assertEqual(beyond, 0)
        self.assertEqual(v.quit()[0], 0)

    def test_ctrl_c_offers_the_region_as_a_png_beside_its_grob_text(self):
        v = self.start()
        v.click(20, 20)                         # cells (10, 10) and (13, 11)
        v.click(26, 22)
        v.key("ctrl+c")
        v.drag(20, 20, 40, 24)                  # cells 10..19 x 10..11
        v.move(300, 170)

        def out(target):
            return subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=v.env,
                                  capture_output=True, timeout=10).stdout
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and b"image/png" not in out("TARGETS"):
            time.sleep(0.05)
        self.assertIn(b"image/png", out("TARGETS"))
        self.assertEqual(out("UTF8_STRING"), HEADER + b"10 2 10008000")
        png = out("image/png")
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")), (10, 2))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "copy.png")
            open(path, "wb").write(png)
            pixels = subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
        self.assertEqual([[pixels[r * 10 + c] < 128 for c in range(10)] for r in range(2)],
                         [[c == 0 for c in range(10)], [c == 3 for c in range(10)]])
        # The largest image whole: its text, about a megabyte, in one piece, and its picture.
        v.key("alt+i")
        time.sleep(0.3)                         # the size question on the text screen
        v.type("4096x1024")
        v.key("Return")
        v.move(300, 170)
        time.sleep(0.3)
        v.key("ctrl+c")
        v.key("ctrl+a")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not out("UTF8_STRING").startswith(HEADER + b"4096 1024 "):
            time.sleep(0.1)
        text = out("UTF8_STRING")
        self.assertTrue(text.startswith(HEADER + b"4096 1024 "), text[:40])
        self.assertEqual(len(text), len(HEADER + b"4096 1024 ") + 1024 * 1024)
        png = out("image/png")
        self.assertEqual((int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")), (4096, 1024))
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
