"""How soon the real window shows the pointer where it went, after a click."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import SCALE, XserverTest  # noqa: E402
from xinput import XInput  # noqa: E402


class MoveAfterAClick(XserverTest):
    def test_the_pointer_shows_at_its_new_place_within_2_ms_of_a_click_and_the_move_after_it(self):
        v = self.start()
        x = XInput(self.x.display, v.window)
        self.addCleanup(x.close)
        box = 20 * SCALE  # window pixels of the pointer's box and more, around its place
        places = [(40 + 30 * i, 40 + 40 * (i % 2)) for i in range(9)]  # screen pixels, 30 apart
        x.move(places[0][0] * SCALE + 1, places[0][1] * SCALE + 1)
        x.send()
        time.sleep(0.2)
        delays = []
        for here, there in zip(places, places[1:]):
            wx, wy = there[0] * SCALE - SCALE, there[1] * SCALE - SCALE
            before = x.pixels(wx, wy, box, box)
            # Press, release and the move arrive together, as from a quick hand.
            x.button(1, True)
            x.button(1, False)
            x.move(there[0] * SCALE + 1, there[1] * SCALE + 1)
            x.send()
            delays.append(x.seconds_until_changed(wx, wy, box, box, before))
            time.sleep(0.05)
        self.assertNotIn(None, delays, "the pointer never showed at its new place")
        median_ms = statistics.median(delays) * 1000
        print(f"\n  move after a click shows in {median_ms:.2f} ms (median of {len(delays)}; "
              f"longest {max(delays) * 1000:.2f} ms)", file=sys.stderr)
        self.assertLessEqual(median_ms, 2.0)
        # No click was lost: each place clicked is a set cell (zoom 2).
        x.move(300 * SCALE, 170 * SCALE)
        x.send()
        shot = v.wait_for(lambda s: all(s.cell_set(p[0] // 2, p[1] // 2, 2) for p in places[:-1]),
                          what="every click's cell")
        self.keep(v, "move_after_click")
        self.assertEqual(v.quit()[0], 0)
