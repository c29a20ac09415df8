"""End-to-end tests of the real veldor binary in Xvfb, driven with xdotool."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BLANK, GRID, INK, Veldor, Xserver, dac8  # noqa: E402

BINARY = os.environ.get("VELDOR_BINARY", "build/veldor")
SHOTS = os.environ.get("VELDOR_SHOTS")  # a folder to keep screenshots in, when set


class VeldorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = Xserver()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def start(self, *args, **kwargs):
        v = Veldor(BINARY, self.x, args, **kwargs)
        self.addCleanup(v.cleanup)
        v.wait_for_window()
        return v

    def keep(self, v, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            v.save_png(os.path.join(SHOTS, name + ".png"))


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


if __name__ == "__main__":
    unittest.main(verbosity=2)
