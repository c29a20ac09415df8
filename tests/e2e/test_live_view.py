"""End-to-end test of the live view: the real veldor and its C-Kermit on one side of a
pseudo-terminal pair made by socat, C-Kermit in server mode on the other, as the calculator's
server; the host command it is asked to run is written down by a script of its name."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import XserverTest  # noqa: E402


def object_rows(data):
    """The rows of a binary GROB object as '#' and '.': the size fields low nibble first."""
    nibbles = []
    for byte in data[8:18]:
        nibbles += [byte & 15, byte >> 4]
    field = lambda i: sum(nibbles[5 * i + k] << (4 * k) for k in range(5))
    height, width = field(2), field(3)
    row_bytes = (width + 7) // 8
    rows = []
    for y in range(height):
        row = data[18 + y * row_bytes:18 + (y + 1) * row_bytes]
        rows.append("".join("#" if row[x // 8] >> (x % 8) & 1 else "." for x in range(width)))
    return data[:8], field(0), rows


class LiveView(XserverTest):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="veldor-live-e2e-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.line = os.path.join(self.folder, "ttyVELDOR")
        far_line = os.path.join(self.folder, "ttyHP48")
        self.far = os.path.join(self.folder, "far")
        bin_folder = os.path.join(self.folder, "bin")
        os.makedirs(self.far)
        os.makedirs(bin_folder)
        with open(os.path.join(bin_folder, "VELDORLV"), "w") as f:
            # The command shows the file just received: it is taken aside as "shown", so that
            # the next one finds no file of its name (the far end would store it under another).
            f.write('#!/bin/sh\necho "$@" >> host.log\nfor f in VELDORLV*; do mv "$f" shown; done\n')
        os.chmod(os.path.join(bin_folder, "VELDORLV"), 0o755)
        socat = subprocess.Popen(["socat", f"pty,raw,echo=0,link={self.line}", f"pty,raw,echo=0,link={far_line}"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (socat.terminate(), socat.wait(timeout=10)))
        deadline = time.monotonic() + 5
        while not (os.path.exists(self.line) and os.path.exists(far_line)):
            self.assertLess(time.monotonic(), deadline, "socat made no pseudo-terminal pair")
            time.sleep(0.02)
        # The server is handed its line open, so that it leaves no lock on it when it is
        # killed: a later pseudo-terminal of that number would be kept from Kermit once the
        # lock's process number is another live process's.
        far_fd = os.open(far_line, os.O_RDWR | os.O_NOCTTY)
        server = subprocess.Popen(
            ["kermit", "-Y", "-H", "-C", f"set line {far_fd}, set speed 9600, set flow none, set carrier-watch off, "
             "set file type binary, enable host, server"],
            cwd=self.far, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(far_fd,),
            env={**os.environ, "PATH": bin_folder + ":" + os.environ.get("PATH", "/usr/bin:/bin")})
        os.close(far_fd)
        self.addCleanup(lambda: (server.kill(), server.wait(timeout=10)))
        time.sleep(0.3)

    def received_rows(self, expected, timeout=20):
        path = os.path.join(self.far, "shown")
        deadline = time.monotonic() + timeout
        rows = None
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    header, prologue, rows = object_rows(f.read())
                if rows[:len(expected)] and [r[:len(expected[0])] for r in rows[:len(expected)]] == expected:
                    return header, prologue, rows
            time.sleep(0.1)
        self.fail(f"the calculator did not get {expected}: {rows and rows[:len(expected)]}")

    def test_ctrl_p_shows_the_drawing_on_the_calculator_as_it_changes(self):
        v = self.start(env={"VELDOR_SERIAL": self.line}, cwd=self.folder)
        v.key("ctrl+p")
        deadline = time.monotonic() + 5
        while " - live" not in v.title() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn(" - live", v.title())
        header, prologue, rows = self.received_rows(["...", "...", "..."])
        self.assertEqual((header, prologue, len(rows[0]), len(rows)), (b"HPHP48-X", 0x02B1E, 131, 64))
        log = os.path.join(self.far, "host.log")
        deadline = time.monotonic() + 10
        while not os.path.exists(log) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(log) as f:
            self.assertEqual(f.read().splitlines()[0], "PICT STO { } PVIEW")

        v.click(20, 20)  # cell (10, 10) at zoom 2
        v.click(22, 22)  # cell (11, 11)
        v.move(300, 170)
        started = time.monotonic()
        self.received_rows(["." * 12] * 10 + ["." * 10 + "#.", "." * 11 + "#"])
        self.assertLess(time.monotonic() - started, 10)

        v.key("ctrl+p")
        deadline = time.monotonic() + 5
        while " - live" in v.title() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertNotIn(" - live", v.title())
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main()
