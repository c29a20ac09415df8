"""Keys that the program reads late, all at once (a busy machine): each keeps the modifiers
it was pressed with."""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import load_text_glyphs, XserverTest  # noqa: E402

GLYPHS = load_text_glyphs()


class LateKeys(XserverTest):
    def test_an_alt_x_read_after_alt_is_let_go_asks_the_question_and_types_no_x_into_it(self):
        v = self.start()
        v.click(20, 20)
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the painted cell")
        # Stopped, the program reads the whole press and release of Alt and X in one go.
        os.kill(v.proc.pid, signal.SIGSTOP)
        try:
            v.xdotool("key", "alt+x")
            time.sleep(0.2)
        finally:
            os.kill(v.proc.pid, signal.SIGCONT)
        question = lambda s: any("Quit anyway (Y/N)?" in row for row in s.text_rows(GLYPHS))
        v.wait_for(question, what="the quit question")
        time.sleep(0.5)
        self.assertTrue(question(v.screenshot()), "the question waits for its answer")
        v.key("y")
        self.assertEqual(v.finish()[0], 0)


if __name__ == "__main__":
    unittest.main()
