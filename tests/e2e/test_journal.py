"""End-to-end tests of the journal: an editor killed with SIGKILL offers its image at the next start."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import dac8, grob_bytes, load_text_glyphs, quiet_wake_ups, wake_ups, XserverTest  # noqa: E402

GLYPHS = load_text_glyphs()


def grob_rows(data):
    """The rows of a text GROB file as strings of '#' and '.', and its size."""
    words = data.split()
    at = words.index(b"GROB")
    width, height = int(words[at + 1]), int(words[at + 2])
    digits = words[at + 3].decode() if len(words) > at + 3 else ""
    per_row = (width + 7) // 8 * 2
    rows = ["".join("#" if int(digits[y * per_row + x // 4], 16) >> (x % 4) & 1 else "." for x in range(width))
            for y in range(height)]
    return width, height, rows


def journals(state):
    folder = os.path.join(state, "veldor")
    return sorted(n for n in os.listdir(folder) if n.endswith(".GRO")) if os.path.isdir(folder) else []


class JournalTest(XserverTest):
    def setUp(self):
        self.state = tempfile.mkdtemp(prefix="veldor-e2e-journal-")
        self.addCleanup(shutil.rmtree, self.state, True)

    def start(self, *args, env=None, **kwargs):
        v = super().start(*args, env=dict({"XDG_STATE_HOME": self.state}, **(env or {})), **kwargs)
        self.own_window(v)  # not the window of an editor just ended, nor of one still running
        return v

    def text(self, v):
        return "\n".join(v.screenshot().text_rows(GLYPHS))

    def wait_for_text(self, v, words, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.text(v)
            if words in screen:
                return screen
            time.sleep(0.1)
        screen = self.text(v)
        v.proc.kill()
        _, err = v.proc.communicate()
        self.fail("no %r on the text screen:\n%s\nstandard error: %r\nstate: %r" % (words, screen, err, journals(self.state)))

    def wait_for_canvas(self, v):
        v.move(150, 150)
        return v.wait_for(lambda s: s.pixel(5, 193) == (dac8(59),) * 3, what="the canvas and its status bar")

    def own_window(self, v):
        """The window of this editor's process, when another editor's is open too."""
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(v.proc.pid)], env=v.env,
                                 capture_output=True, text=True).stdout.split()
            if out:
                v.window = out[0]
                return
            time.sleep(0.05)
        self.fail("no window of the second editor")

    def draw_and_kill(self, cells_at, args=(), cwd=None):
        """Draws the cells (screen points), waits 1.5 s and kills the editor with SIGKILL."""
        v = self.start(*args, cwd=cwd)
        self.wait_for_canvas(v)
        for x, y in cells_at:
            v.click(x, y)
        time.sleep(1.5)
        v.proc.send_signal(signal.SIGKILL)
        v.proc.wait()
        self.assertEqual(len(journals(self.state)), 1)

    def save_whole(self, v, name):
        v.key("F2")
        v.drag(0, 0, 319, 199)
        self.wait_for_text(v, "Name of file:")
        v.type(name)
        v.key("Return")

    def test_y_after_a_kill_gives_the_drawing_back_changed_and_a_clean_exit_then_asks_nothing(self):
        self.draw_and_kill([(20, 20), (40, 42), (316, 184)])
        v = self.start()
        screen = self.wait_for_text(v, "Restore it (Y/N)?")
        self.assertIn("An image was not saved when Veldor last stopped:", screen)
        self.assertIn("\n (no name), 159 x 93, changed ", screen)
        v.key("y")
        shot = self.wait_for_canvas(v)
        self.assertEqual(shot.cells(9, 9, 3, 3, 2), ["...", ".#.", "..."])
        self.assertEqual(shot.cells(19, 20, 3, 3, 2), ["...", ".#.", "..."])
        self.assertTrue(shot.cell_set(158, 92, 2))
        v.key("alt+x")
        self.wait_for_text(v, "Quit anyway (Y/N)?")   # the restored image counts as changed
        v.key("y")
        code, _, err = v.finish()
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(journals(self.state), [])
        v = self.start()
        self.wait_for_canvas(v)                       # no question
        self.assertEqual(v.quit()[0], 0)

    def test_a_200_by_120_document_comes_back_whole_and_n_keeps_it_aside(self):
        folder = tempfile.mkdtemp(prefix="veldor-e2e-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "FROG.GRO"), "wb") as f:
            f.write(grob_bytes(200, 120, {(199, 119), (0, 0)}))
        self.draw_and_kill([(20, 20)], args=("FROG.GRO",), cwd=folder)
        v = self.start(cwd=folder)
        self.assertIn("FROG.GRO, 200 x 120, changed", self.wait_for_text(v, "Restore it (Y/N)?"))
        v.key("y")
        self.wait_for_canvas(v)
        v.proc.send_signal(signal.SIGTERM)           # the recovery file holds the whole document
        code, _, err = v.finish()
        self.assertEqual((code, err), (143, "Veldor: image saved as VELDOR-RECOVERED.GRO\n"))
        with open(os.path.join(folder, "VELDOR-RECOVERED.GRO"), "rb") as f:
            self.assertEqual(f.read(), grob_bytes(200, 120, {(199, 119), (0, 0), (10, 10)}))
        os.remove(os.path.join(folder, "VELDOR-RECOVERED.GRO"))
        for name in journals(self.state):            # the journal of the killed one stays offered
            os.remove(os.path.join(self.state, "veldor", name))

        self.draw_and_kill([(30, 30)], cwd=folder)
        v = self.start(cwd=folder)
        self.wait_for_text(v, "Restore it (Y/N)?")
        v.key("n")
        self.wait_for_canvas(v)
        self.assertEqual(v.quit()[0], 0)
        kept = [n for n in os.listdir(os.path.join(self.state, "veldor", "kept")) if n.endswith(".GRO")]
        self.assertEqual(len(kept), 1)
        v = self.start(cwd=folder)
        self.wait_for_canvas(v)                       # N: not offered again
        self.assertEqual(v.quit()[0], 0)

    def test_two_editors_keep_a_journal_each_and_the_second_never_offers_the_first(self):
        first = self.start()
        self.wait_for_canvas(first)
        first.click(20, 20)
        time.sleep(1.5)
        self.assertEqual(len(journals(self.state)), 1)
        second = self.start()
        self.wait_for_canvas(second)                  # no question about the running first's
        second.click(40, 40)
        time.sleep(1.5)
        self.assertEqual(len(journals(self.state)), 2)
        for v in (second, first):                     # keys go to the window named
            v.xdotool("key", "--window", v.window, "alt+x")
            self.wait_for_text(v, "Quit anyway (Y/N)?")
            # The window may be gone before the key's release reaches it: the release is then
            # sent on its own, or the held key would repeat into the next test's editor.
            subprocess.run(["xdotool", "key", "--window", v.window, "y"], env=v.env, capture_output=True)
            subprocess.run(["xdotool", "keyup", "y"], env=v.env, capture_output=True)
            self.assertEqual(v.finish()[0], 0)
        self.assertEqual(journals(self.state), [])

    def test_the_idle_editor_with_a_written_journal_neither_wakes_nor_writes(self):
        v = self.start()
        self.wait_for_canvas(v)
        v.click(20, 20)
        deadline = time.monotonic() + 5  # the first write comes a second after the change
        while time.monotonic() < deadline and not journals(self.state):
            time.sleep(0.05)
        path = os.path.join(self.state, "veldor", journals(self.state)[0])
        before = quiet_wake_ups(v.proc.pid)
        written = os.stat(path).st_mtime_ns
        time.sleep(6)  # longer than the five seconds between writes while changes go on
        self.assertEqual(wake_ups(v.proc.pid) - before, 0, "the idle editor is woken")
        self.assertEqual(os.stat(path).st_mtime_ns, written)
        v.key("alt+x")
        v.key("y")
        self.assertEqual(v.finish()[0], 0)

    def test_a_state_folder_that_cannot_be_written_is_said_once_and_saving_works(self):
        blocker = os.path.join(self.state, "a-file")
        open(blocker, "w").close()
        v = self.start(env={"XDG_STATE_HOME": blocker})
        self.wait_for_canvas(v)
        v.click(20, 20)
        time.sleep(1.3)
        v.click(40, 40)
        time.sleep(1.3)
        self.save_whole(v, "DRAWN")
        self.wait_for_canvas(v)
        code, _, err = v.quit()
        self.assertEqual(code, 0)
        self.assertEqual(err, "Veldor: the image cannot be kept in %s/veldor (Not a directory); "
                              "the editor goes on without it\n" % blocker)
        with open(os.path.join(v.cwd, "DRAWN.GRO"), "rb") as f:
            width, height, rows = grob_rows(f.read())
        self.assertEqual((width, height, rows[10][10], rows[20][20]), (159, 93, "#", "#"))

    def test_f2_over_another_file_asks_n_keeps_it_y_replaces_it_and_the_same_file_asks_nothing(self):
        v = self.start()
        with open(os.path.join(v.cwd, "W2.GRO"), "wb") as f:
            f.write(b"someone else's")
        self.wait_for_canvas(v)
        v.click(20, 20)
        self.save_whole(v, "w2")
        self.wait_for_text(v, "W2.GRO exists. Replace it (Y/N)?")
        v.key("n")
        time.sleep(0.3)
        with open(os.path.join(v.cwd, "W2.GRO"), "rb") as f:
            self.assertEqual(f.read(), b"someone else's")
        v.type("w2")
        v.key("Return")
        self.wait_for_text(v, "W2.GRO exists. Replace it (Y/N)?")
        v.key("y")
        self.wait_for_canvas(v)
        with open(os.path.join(v.cwd, "W2.GRO"), "rb") as f:
            self.assertEqual(grob_rows(f.read())[2][10][10], "#")
        v.click(40, 40)
        self.save_whole(v, "w2")
        self.wait_for_canvas(v)                       # saved at once: it is this image's file
        with open(os.path.join(v.cwd, "W2.GRO"), "rb") as f:
            self.assertEqual(grob_rows(f.read())[2][20][20], "#")
        self.assertEqual(os.listdir(v.cwd), ["W2.GRO"])
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
