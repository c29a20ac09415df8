"""No wait for a button lasts for ever. The sequence that a long random session in the real
window (random_window.py) found to leave the editor deaf for good: a tool begun while a
button is held, then Esc; the tool's wait for the button to be let go threw every key away.
And a release that never reaches the window as an event (here: the button let go while the
window is unmapped) is made up from the X server's own state."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import XserverTest  # noqa: E402
from random_window import answers, send  # noqa: E402

HELD_BUTTON_THEN_A_TOOL_AND_ESC = [
    ["mousemove", "--window", "WINDOW", "300", "300"],
    ["mousedown", "3"],
    ["key", "l"],
    ["key", "Escape"],
]


class NoEndlessWait(XserverTest):
    def test_a_tool_begun_with_a_button_held_then_esc_still_answers(self):
        for tool in ("l", "b", "e", "f"):
            with self.subTest(tool=tool):
                v = self.start()
                events = [e if e != ["key", "l"] else ["key", tool] for e in HELD_BUTTON_THEN_A_TOOL_AND_ESC]
                send(v, events)
                self.assertTrue(answers(v), "no answer with the button still held")
                send(v, [["mouseup", "3"]])
                self.assertTrue(answers(v), "no answer once the button was let go")
                code, _, _ = v.quit()
                self.assertEqual(code, 0)
                v.cleanup()

    def test_a_release_the_window_never_saw_is_made_up(self):
        v = self.start()
        v.move(50, 50)
        v.press(1)                                     # the pen's stroke begins
        time.sleep(0.2)
        v.xdotool("windowunmap", "--sync", v.window)
        time.sleep(0.2)
        v.xdotool("mouseup", "1")                      # no window to get the release
        time.sleep(0.2)
        v.xdotool("windowmap", "--sync", v.window)
        v.xdotool("windowfocus", "--sync", v.window)   # there is no window manager to give it back
        time.sleep(0.8)                                # the difference lasts: the release is made up
        for x in range(100, 140, 4):                   # moves with no button held draw nothing
            v.move(x, 100)
        v.move(300, 195)                               # the pointer off the row
        shot = v.wait_for(lambda s: not s.cell_set(50, 50, 2), what="the row clear under the pointer")
        self.assertEqual([c for c in range(50, 70) if shot.cell_set(c, 50, 2)], [])
        self.assertTrue(shot.cell_set(25, 25, 2), "the stroke's first cell stays")
        code, _, _ = v.quit()
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
