"""End-to-end tests of sending to the calculator: the real veldor and C-Kermit on one side of
a pseudo-terminal pair made by socat, Debian's gkermit receiving on the other side in binary
mode with 94-byte packets, as the HP 48 does."""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import BINARY, GRID, HEADER, load_text_glyphs, XserverTest  # noqa: E402

GLYPHS = load_text_glyphs()


def grob_text(width, height, rows):
    """A GROB file as the editor writes it, from rows of 0/1 pixels."""
    digits = []
    for row in rows:
        for g in range(((width + 3) // 4 + 1) // 2 * 2):
            digits.append("0123456789ABCDEF"[sum(row[4 * g + b] << b for b in range(4) if 4 * g + b < width)])
    return HEADER + b"%d %d " % (width, height) + "".join(digits).encode()


def kermits_on(line):
    """Process ids of the kermit programs talking on the line: named in their commands, or
    holding it open (a pseudo-terminal is handed to Kermit open)."""
    device = os.path.realpath(line)
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            if not args[0].endswith(b"kermit") or state == "Z":
                continue
            named = line.encode() in b" ".join(args)
            held = any(os.readlink(f"/proc/{pid}/fd/{fd}") == device for fd in os.listdir(f"/proc/{pid}/fd"))
        except OSError:
            continue
        if named or held:
            found.append(int(pid))
    return found


class SerialPair:
    """Two pseudo-terminals joined by socat, which also logs the bytes each way."""

    def __init__(self, folder, name="ttyVELDOR"):
        self.folder = folder
        self.line = os.path.join(folder, name)  # Kermit locks a line by this name
        self.calculator = os.path.join(folder, "ttyHP48")
        self.to_calculator = os.path.join(folder, "wire-out.bin")
        self.from_calculator = os.path.join(folder, "wire-in.bin")
        self.socat = subprocess.Popen(
            ["socat", "-r", self.to_calculator, "-R", self.from_calculator, f"pty,raw,echo=0,link={self.line}",
             f"pty,raw,echo=0,link={self.calculator}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.receiver = None
        deadline = time.monotonic() + 5
        while not (os.path.exists(self.line) and os.path.exists(self.calculator)):
            if time.monotonic() > deadline:
                raise AssertionError("socat made no pseudo-terminal pair")
            time.sleep(0.02)

    def receive(self, into):
        """gkermit receives one file into the folder, as a calculator in receive mode."""
        os.makedirs(into, exist_ok=True)
        fd = os.open(self.calculator, os.O_RDWR | os.O_NOCTTY)
        self.receiver = subprocess.Popen(["gkermit", "-r", "-i", "-P", "-w", "-e", "94", "-q"], cwd=into, stdin=fd,
                                         stdout=fd, stderr=subprocess.DEVNULL)
        os.close(fd)
        time.sleep(0.2)

    def wire_bytes(self):
        return os.path.getsize(self.to_calculator) + os.path.getsize(self.from_calculator)

    def stop(self):
        for proc in (self.receiver, self.socat):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                proc.wait(timeout=10)


class SendTest(XserverTest):
    def folder(self):
        folder = tempfile.mkdtemp(prefix="veldor-send-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        return folder

    def pair(self, folder):
        pair = SerialPair(folder)
        self.addCleanup(pair.stop)
        return pair

    def start(self, folder, env):
        return super().start(env=env, cwd=folder)

    def wait_for_text(self, v, text, timeout=5.0):
        return v.wait_for(lambda s: any(text in row for row in s.text_rows(GLYPHS)), timeout=timeout,
                          what=repr(text) + " on the text screen")

    def send_command(self, *args, env=None, timeout=60):
        """veldor --send ... with no display at all."""
        full_env = {k: val for k, val in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        full_env.update(env or {})
        return subprocess.run([os.path.abspath(BINARY), *args], env=full_env, capture_output=True, text=True,
                              timeout=timeout)


class SendFromTheWindow(SendTest):
    def test_alt_s_sends_exactly_what_f2_saves_under_the_name_typed(self):
        folder = self.folder()
        pair = self.pair(folder)
        pair.receive(os.path.join(folder, "calculator"))
        v = self.start(folder, {"VELDOR_SERIAL": pair.line})
        v.click(20, 20)                         # cell (10, 10)
        v.click(26, 22)                         # cell (13, 11)
        v.key("alt+s")
        v.drag(20, 20, 40, 24)                  # the region of cells 10..19 x 10..11
        v.move(300, 170)                        # the text pointer inverts the cell under it
        shot = self.wait_for_text(v, "Name on the calculator:")
        self.assertIn(" Send to the calculator ", shot.text_rows(GLYPHS)[1])
        v.type("frog")
        v.key("Return")
        shot = self.wait_for_text(v, "Press any key to return.", timeout=20)
        self.keep(v, "send-done")
        text = "\n".join(shot.text_rows(GLYPHS))
        self.assertIn(f" Sending to {pair.line} at 9600 bps.", text)
        self.assertIn("   %5d of %5d bytes sent" % (39, 39), text)
        self.assertIn(f" Sent FROG (10 x 2) to {pair.line}. ", text)
        v.key("x")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(13, 11, 2), what="the canvas back after the send")
        self.assertEqual(shot.cells(10, 10, 4, 2, 2), ["#...", "...#"])

        v.key("F2")                             # the same region saved, to compare
        v.drag(20, 20, 40, 24)
        self.wait_for_text(v, "Name of file:")
        v.type("frog")
        v.key("Return")
        saved = os.path.join(folder, "frog.GRO")
        v.wait_for(lambda s: s.pixel(0, 0) == GRID and os.path.exists(saved), what="the canvas after the save")
        with open(os.path.join(folder, "calculator", "FROG"), "rb") as f:
            received = f.read()
        with open(saved, "rb") as f:
            self.assertEqual(received, f.read())
        self.assertEqual(received, HEADER + b"10 2 10008000")
        self.assertEqual(v.quit()[0], 0)

    def test_esc_ends_a_transfer_at_once_and_a_silent_line_shows_kermits_error(self):
        folder = self.folder()
        pair = self.pair(folder)                # nothing answers on the far side
        # Kermit's packet time-out a second instead of four: its retries end within about 6 s.
        v = self.start(folder, {"VELDOR_SERIAL": pair.line, "VELDOR_BAUD": "19200", "VELDOR_TIMEOUT_SCALE": "0.25"})
        v.click(10, 10)
        v.key("alt+s")
        v.drag(0, 0, 20, 20)
        v.move(300, 170)
        self.wait_for_text(v, "Name on the calculator:")
        v.type("pic")
        v.key("Return")
        self.wait_for_text(v, f" Sending to {pair.line} at 19200 bps.")
        deadline = time.monotonic() + 5
        while not kermits_on(pair.line) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(kermits_on(pair.line), "kermit runs during the transfer")
        pressed = time.monotonic()
        v.key("Escape")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(5, 5, 2), timeout=2, what="the canvas back after Esc")
        self.assertLess(time.monotonic() - pressed, 1.0)
        self.assertEqual(shot.cells(4, 4, 3, 3, 2), ["...", ".#.", "..."])
        self.assertEqual(kermits_on(pair.line), [])

        v.key("alt+s")
        v.drag(0, 0, 20, 20)
        v.move(300, 170)
        self.wait_for_text(v, "Name on the calculator:")
        v.type("pic")
        v.key("Return")
        started = time.monotonic()
        shot = self.wait_for_text(v, "ERROR - File NOT sent!", timeout=15)
        self.assertLess(time.monotonic() - started, 15)
        self.keep(v, "send-no-answer")
        rows = shot.text_rows(GLYPHS)
        at = next(i for i, row in enumerate(rows) if "ERROR - File NOT sent!" in row)
        # Kermit ran out of retries: the cause says what to check, over two lines.
        self.assertEqual(rows[at + 1].strip(), "No answer from the calculator: is it in Kermit receive mode or its server")
        self.assertEqual(rows[at + 2].strip(), "started, at the same speed?")
        self.assertIn("Press any key to return.", rows[at + 3])
        v.key("x")
        v.move(300, 170)
        shot = v.wait_for(lambda s: s.cell_set(5, 5, 2), what="the canvas back after the failure")
        self.assertEqual(v.quit()[0], 0)


class SendFromTheCommandLine(SendTest):
    def test_a_random_131_by_64_grob_arrives_byte_identical_at_most_1_3_wire_bytes_a_file_byte(self):
        folder = self.folder()
        pair = self.pair(folder)
        pair.receive(os.path.join(folder, "calculator"))
        rng = random.Random(48)
        grob = grob_text(131, 64, [[rng.randrange(2) for _ in range(131)] for _ in range(64)])
        path = os.path.join(folder, "Random.gro")
        with open(path, "wb") as f:
            f.write(grob)
        run = self.send_command("--send", path, "--line", pair.line)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, f"Sent RANDOM (131 x 64) to {pair.line}.\n")
        with open(os.path.join(folder, "calculator", "RANDOM"), "rb") as f:
            self.assertEqual(f.read(), grob)
        pair.receiver.wait(timeout=10)
        ratio = pair.wire_bytes() / len(grob)
        print(f"\n  wire bytes {pair.wire_bytes()} for a file of {len(grob)} bytes: {ratio:.3f} per byte",
              file=sys.stderr)
        self.assertLessEqual(ratio, 1.3)

    def test_a_png_goes_as_the_text_grob_the_converter_makes_of_it(self):
        folder = self.folder()
        pair = self.pair(folder)
        pair.receive(os.path.join(folder, "calculator"))
        png = os.path.join(folder, "Moon.png")
        subprocess.run(["convert", "-size", "20x10", "xc:white", "-fill", "black", "-draw", "circle 10,5 13,5",
                        png], check=True)
        run = self.send_command("--send", png, "--line", pair.line, "--as", "moon2")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, f"Sent MOON2 (20 x 10) to {pair.line}.\n")
        converted = os.path.join(folder, "moon.gro")
        self.assertEqual(self.send_command("--convert", png, converted).returncode, 0)
        with open(os.path.join(folder, "calculator", "MOON2"), "rb") as f, open(converted, "rb") as g:
            self.assertEqual(f.read(), g.read())

    def test_the_file_is_opened_once(self):
        folder = self.folder()
        grob = os.path.join(folder, "Pic.gro")
        with open(grob, "wb") as f:
            f.write(grob_text(20, 10, [[(x + y) % 3 == 0 for x in range(20)] for y in range(10)]))
        png = os.path.join(folder, "Moon.png")
        subprocess.run(["convert", "-size", "20x10", "xc:white", "-fill", "black", "-draw", "circle 10,5 13,5",
                        png], check=True)
        env = {k: val for k, val in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"  # no leak check under ptrace
        for path in (grob, png):
            with self.subTest(path=os.path.basename(path)):
                pair = self.pair(folder)
                pair.receive(os.path.join(folder, "calculator"))
                trace = os.path.join(folder, "trace")
                run = subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=openat", os.path.abspath(BINARY),
                                      "--send", path, "--line", pair.line], env=env, capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(trace) as f:
                    opens = [line for line in f if '"%s"' % path in line]
                self.assertEqual(len(opens), 1, "".join(opens))
                pair.stop()

    def test_failures_exit_1_or_2_with_one_line(self):
        folder = self.folder()
        pair = self.pair(folder)
        path = os.path.join(folder, "PIC.GRO")
        with open(path, "wb") as f:
            f.write(HEADER + b"3 1 50")
        kermitless = os.path.join(folder, "bin")
        os.mkdir(kermitless)
        cases = [
            (["--line", os.path.join(folder, "ttyNONE")], {}, 1, "No such file or directory"),
            (["--line", pair.line, "--speed", "1234"], {}, 2, "Speed 1234 refused"),
            (["--line", pair.line], {"VELDOR_BAUD": "1234"}, 1, "Speed 1234 refused"),
            (["--line", pair.line, "--as", "2PIC"], {}, 2, "2PIC"),
            (["--line", "/dev/ttyS0, send /etc/passwd"], {}, 2, "Not a line name"),
            (["--line", pair.line], {"PATH": kermitless}, 1, "kermit not found: install the ckermit package"),
        ]
        for name, message in (("MISSING.GRO", "no such file"), ("JUNK.GRO", "cannot be read as an image"),
                              ("LINE\nFEED.GRO", "LINE?FEED.GRO: no such file")):
            with open(os.path.join(folder, "JUNK.GRO"), "wb") as f:
                f.write(b"not a graphics object")
            run = self.send_command("--send", os.path.join(folder, name), "--line", pair.line, "--as", "PIC")
            self.assertEqual((run.returncode, len(run.stderr.splitlines())), (1, 1), run.stderr)
            self.assertIn(message, run.stderr)
        for args, env, code, message in cases:
            run = self.send_command("--send", path, *args, env=env)
            self.assertEqual(run.returncode, code, (args, run.stderr))
            self.assertIn(message, run.stderr.splitlines()[0], args)
            if code == 1:
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)

        started = time.monotonic()
        run = self.send_command("--send", path, "--line", pair.line, env={"VELDOR_TIMEOUT_SCALE": "0.25"})
        self.assertLess(time.monotonic() - started, 15)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, "veldor: No answer from the calculator: is it in Kermit receive mode or its "
                                     "server started, at the same speed?\n")

    def test_a_signal_ends_the_transfer_and_its_kermit(self):
        folder = self.folder()
        pair = self.pair(folder)
        path = os.path.join(folder, "PIC.GRO")
        with open(path, "wb") as f:
            f.write(HEADER + b"3 1 50")
        env = {k: val for k, val in os.environ.items() if k != "DISPLAY"}
        proc = subprocess.Popen([os.path.abspath(BINARY), "--send", path, "--line", pair.line], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        deadline = time.monotonic() + 5
        while not kermits_on(pair.line) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(kermits_on(pair.line))
        proc.send_signal(signal.SIGTERM)
        sent = time.monotonic()
        proc.communicate(timeout=5)
        self.assertLess(time.monotonic() - sent, 1.0)
        self.assertEqual(proc.returncode, 128 + signal.SIGTERM)
        self.assertEqual(kermits_on(pair.line), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
