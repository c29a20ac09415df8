"""End-to-end tests of receiving from the calculator: the real veldor and C-Kermit on one side
of a pseudo-terminal pair made by socat; on the other side, as the calculator, gkermit sending
(the calculator's SEND) or C-Kermit in server mode answering a GET (the calculator's SERVER)."""
import os
import random
import signal
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from harness import load_text_glyphs  # noqa: E402
from test_send import BINARY, HEADER, SendTest, SerialPair, grob_text, kermits_on  # noqa: E402

GLYPHS = load_text_glyphs()
BINARY_GROB = b"HPHP48-E" + bytes([0x1E, 0x2B, 0x10, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x01])
STRING = b'%%HP: T(3)A(R)F(.);\r\n"HELLO FROM THE 48"'


class Calculator:
    """The far end of the line, as one of the calculator's modes, in its own folder."""

    def __init__(self, pair, folder):
        self.pair = pair
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.proc = None

    def put(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    HANDED = object()  # in args: the line's descriptor number, the line handed open

    def _start(self, args, on_line=True):
        if self.proc is not None:
            self.proc.wait(timeout=10)
        fd = os.open(self.pair.calculator, os.O_RDWR | os.O_NOCTTY)
        handed = self.HANDED in args
        args = [str(fd) if a is self.HANDED else a for a in args]
        self.proc = subprocess.Popen(args, cwd=self.folder, stdin=fd if on_line else subprocess.DEVNULL,
                                     stdout=fd if on_line else subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     pass_fds=(fd,) if handed else ())
        os.close(fd)

    def send(self, *names):
        """gkermit sends the files, as SEND on the calculator, in binary mode."""
        self._start(["gkermit", "-s", *names, "-i", "-P", "-e", "94", "-q"])

    def stop_after(self, count):
        """Stops the far end dead once it has put count bytes on the line."""
        deadline = time.monotonic() + 10
        while os.path.getsize(self.pair.from_calculator) < count and time.monotonic() < deadline:
            time.sleep(0.002)
        self.proc.send_signal(signal.SIGSTOP)

    def serve(self):
        """C-Kermit in server mode, as SERVER on the calculator. It is handed its line open,
        so that it leaves no lock on it when it is killed."""
        self._start(["kermit", "-Y", "-l", self.HANDED, "-b", "9600", "-C",
                     "set carrier-watch off, set flow none, set parity none, set transfer mode manual, "
                     "set file type binary, set file names literal", "-x"], on_line=False)
        time.sleep(0.3)

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=10)


class ReceiveTest(SendTest):
    def calculator(self, folder, name="ttyVELDOR"):
        pair = SerialPair(folder, name)
        self.addCleanup(pair.stop)
        calc = Calculator(pair, os.path.join(folder, "calculator"))
        self.addCleanup(calc.stop)
        return pair, calc

    def receive_command(self, *args, cwd, env=None, timeout=60):
        full_env = {k: val for k, val in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        full_env.update(env or {})
        return subprocess.run([os.path.abspath(BINARY), "--receive", *args], env=full_env, cwd=cwd,
                              capture_output=True, text=True, timeout=timeout)

    def kept(self, folder, name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    def listing(self, folder):
        return sorted(n for n in os.listdir(folder) if n not in ("calculator", "ttyVELDOR", "ttyBROKEN", "ttyHP48")
                      and not n.startswith("wire-"))


class ReceiveFromTheCommandLine(ReceiveTest):
    def test_a_text_grob_a_binary_object_and_a_string_sent_at_once_are_kept_byte_for_byte(self):
        folder = self.folder()
        pair, calc = self.calculator(folder)
        text = HEADER + b"8 2 1008"
        calc.put("PIC", text)
        calc.put("BIN", BINARY_GROB)
        calc.put("S1", STRING)
        calc.send("PIC", "BIN", "S1")
        run = self.receive_command("--line", pair.line, cwd=folder)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "PIC.GRO\nBIN.GRO\nS1\n")
        self.assertEqual(run.stderr, "")
        self.assertEqual(self.listing(folder), ["BIN.GRO", "PIC.GRO", "S1"])
        self.assertEqual(self.kept(folder, "PIC.GRO"), text)
        self.assertEqual(self.kept(folder, "BIN.GRO"), BINARY_GROB)
        self.assertEqual(self.kept(folder, "S1"), STRING)

        calc.send("PIC")                        # the same name again: a new file beside the old
        run = self.receive_command("--line", pair.line, cwd=folder)
        self.assertEqual((run.returncode, run.stdout), (0, "PIC-1.GRO\n"), run.stderr)
        self.assertEqual(self.kept(folder, "PIC-1.GRO"), text)

    def test_names_kermit_stores_as_they_came_are_kept_under_safe_ones(self):
        folder = self.folder()
        pair, calc = self.calculator(folder)
        text = HEADER + b"8 2 1008"
        calc.put("PIC", text)
        for sent, kept in (("A\nB\x1b.GRO", "A_B_.GRO"), ("L" * 300, "L" * 64 + ".GRO"), ("VELDOR.CFG", "VELDOR-1.CFG")):
            calc._start(["gkermit", "-s", "PIC", "-a", sent, "-i", "-P", "-e", "94", "-q"])
            run = self.receive_command("--line", pair.line, cwd=folder)
            self.assertEqual((run.returncode, run.stdout), (0, kept + "\n"), run.stderr)
            self.assertEqual(self.kept(folder, kept), text)
        self.assertEqual(self.listing(folder), sorted(["A_B_.GRO", "L" * 64 + ".GRO", "VELDOR-1.CFG"]))

    def test_a_get_from_the_server_and_a_round_trip_of_a_131_by_64_image(self):
        folder = self.folder()
        pair, calc = self.calculator(folder)
        calc.serve()
        rng = random.Random(22)
        rows = [[rng.randrange(2) for _ in range(131)] for _ in range(64)]
        grob = grob_text(131, 64, rows)
        path = os.path.join(folder, "Round.gro")
        with open(path, "wb") as f:
            f.write(grob)
        sent = self.send_command("--send", path, "--line", pair.line, "--as", "ROUND")
        self.assertEqual(sent.returncode, 0, sent.stderr)
        self.assertEqual(self.kept(calc.folder, "ROUND"), grob)
        os.remove(path)
        started = time.monotonic()
        run = self.receive_command("--get", "round", "--line", pair.line, cwd=folder)
        print(f"\n  GET of {len(grob)} bytes: {time.monotonic() - started:.2f} s", file=sys.stderr)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "ROUND.GRO\n")
        self.assertEqual(self.kept(folder, "ROUND.GRO"), grob, "the image came back identical")

        run = self.receive_command("--get", "NOSUCH", "--line", pair.line, cwd=folder)
        self.assertEqual((run.returncode, run.stdout), (1, ""))
        self.assertEqual(run.stderr, "veldor: File not found\n")
        self.assertEqual(self.listing(folder), ["ROUND.GRO"])

    def test_no_answer_and_a_transfer_that_stops_in_the_middle_give_up_with_one_line(self):
        folder = self.folder()
        for side in ("silent", "broken"):
            os.makedirs(os.path.join(folder, side, "here"))
        silent_pair = self.pair(os.path.join(folder, "silent"))  # nothing on the far side
        pair, calc = self.calculator(os.path.join(folder, "broken"), "ttyBROKEN")
        calc.put("BIG", bytes(i % 251 for i in range(4_000_000)))
        results = {}

        # The time-outs a tenth as long: 3 s for an answer, 2 s for a transfer that stands still.
        short = {"VELDOR_TIMEOUT_SCALE": "0.1"}

        def run(key, *args, cwd):
            started = time.monotonic()
            results[key] = (self.receive_command(*args, cwd=cwd, env=short), time.monotonic() - started)

        threads = [threading.Thread(target=run, args=("no answer", "--get", "P1", "--line", silent_pair.line),
                                    kwargs={"cwd": os.path.join(folder, "silent", "here")}),
                   threading.Thread(target=run, args=("stopped", "--line", pair.line),
                                    kwargs={"cwd": os.path.join(folder, "broken", "here")})]
        for t in threads:
            t.start()
        calc.send("BIG")
        calc.stop_after(5000)  # the far end stops in the middle of the file
        for t in threads:
            t.join()
        no_answer, took = results["no answer"]
        print(f"\n  no answer: gave up after {took:.1f} s", file=sys.stderr)
        self.assertEqual(no_answer.returncode, 1)
        self.assertEqual(no_answer.stderr,
                         "veldor: No answer within 3 s: is the calculator's server started (SERVER)?\n")
        self.assertGreaterEqual(took, 3)
        self.assertLess(took, 6)
        stopped, took = results["stopped"]
        print(f"  stopped in the middle: gave up after {took:.1f} s", file=sys.stderr)
        self.assertEqual(stopped.returncode, 1)
        self.assertEqual(stopped.stderr, "veldor: The transfer broke off: nothing came for 2 s\n")
        self.assertLess(took, 6)
        for side in ("silent", "broken"):
            self.assertEqual(os.listdir(os.path.join(folder, side, "here")), [], "no part-file left")
        self.assertEqual(kermits_on(silent_pair.line) + kermits_on(pair.line), [])

    def test_a_line_that_is_no_serial_device_and_bad_arguments(self):
        folder = self.folder()
        with open(os.path.join(folder, "plain.txt"), "w") as f:
            f.write("x")
        cases = [
            (["--line", "/dev/null"], 1, "veldor: /dev/null is not a serial line\n"),
            (["--line", os.path.join(folder, "plain.txt")], 1,
             f"veldor: {folder}/plain.txt is a plain file, not a serial line\n"),
            (["--line", folder], 1, f"veldor: {folder} is a folder, not a serial line\n"),
            (["--get", "1bad", "--line", "/dev/null"], 2, None),
            (["--speed", "300"], 2, None),
            (["--as", "X"], 2, None),
        ]
        for args, code, stderr in cases:
            run = self.receive_command(*args, cwd=folder)
            self.assertEqual(run.returncode, code, (args, run.stderr))
            if stderr is not None:
                self.assertEqual(run.stderr, stderr)
            else:
                self.assertIn("Usage: veldor --receive", run.stderr)
        with open(os.path.join(folder, "PIC.GRO"), "wb") as f:
            f.write(HEADER + b"3 1 50")
        sent = self.send_command("--send", os.path.join(folder, "PIC.GRO"), "--line", "/dev/null")
        self.assertEqual((sent.returncode, sent.stderr), (1, "veldor: /dev/null is not a serial line\n"))


class ReceiveInTheWindow(ReceiveTest):
    def test_alt_r_gets_a_grob_from_the_server_and_opens_it_as_a_load_does(self):
        folder = self.folder()
        pair, calc = self.calculator(folder)
        rng = random.Random(131)
        rows = [[rng.randrange(2) for _ in range(131)] for _ in range(64)]
        grob = grob_text(131, 64, rows)
        calc.put("SCREEN", grob)
        calc.serve()
        v = self.start(folder, {"VELDOR_SERIAL": pair.line})
        v.click(300, 150)                       # a cell the image will not cover
        v.key("alt+r")
        v.move(300, 170)
        shot = self.wait_for_text(v, "Name on the calculator (Enter: wait for it to send):")
        self.assertIn(" Receive from the calculator ", shot.text_rows(GLYPHS)[1])
        self.keep(v, "receive-prompt")
        v.type("screen")
        v.key("Return")
        v.move(300, 170)
        v.wait_for(lambda s: v.title().startswith("SCREEN.GRO"), timeout=20, what="the received image's title")
        time.sleep(0.3)
        self.keep(v, "receive-opened")
        self.assertTrue(v.title().startswith("SCREEN.GRO - "), v.title())
        self.assertEqual(self.kept(folder, "SCREEN.GRO"), grob)
        shot = v.screenshot()
        self.assertEqual(shot.cells(0, 0, 131, 64, 2), ["".join("#" if p else "." for p in row) for row in rows])
        self.assertFalse(shot.cell_set(150, 75, 2), "the load replaced the canvas")
        v.key("ctrl+z")                         # one undo step brings the canvas back
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(150, 75, 2), what="the canvas before the receive")
        self.assertEqual(v.quit()[0], 0)

    def test_enter_waits_for_a_send_a_string_is_kept_and_esc_stops_a_wait_at_once(self):
        folder = self.folder()
        pair, calc = self.calculator(folder)
        calc.put("NOTE", STRING)
        v = self.start(folder, {"VELDOR_SERIAL": pair.line})
        v.click(20, 20)
        v.key("alt+r")
        v.move(300, 170)
        self.wait_for_text(v, "Name on the calculator (Enter: wait for it to send):")
        v.key("Return")
        self.wait_for_text(v, "Waiting for the calculator to send.")
        calc.send("NOTE")
        shot = self.wait_for_text(v, "Press any key to return.", timeout=20)
        self.keep(v, "receive-string")
        text = "\n".join(shot.text_rows(GLYPHS))
        self.assertIn(f" Receiving on {pair.line} at 9600 bps. ESC stops it.", text)
        self.assertIn(f"    {len(STRING):5d} bytes received", text)
        self.assertIn(" NOTE is a string, not a GROB; kept as NOTE ", text)
        self.assertEqual(self.kept(folder, "NOTE"), STRING)
        v.key("x")
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), what="the canvas back after the message")

        v.key("alt+r")
        v.move(300, 170)
        self.wait_for_text(v, "Name on the calculator (Enter: wait for it to send):")
        v.key("Return")
        self.wait_for_text(v, "Waiting for the calculator to send.")
        deadline = time.monotonic() + 5
        while not kermits_on(pair.line) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(kermits_on(pair.line))
        pressed = time.monotonic()
        v.key("Escape")
        v.move(300, 170)
        v.wait_for(lambda s: s.cell_set(10, 10, 2), timeout=2, what="the canvas back after Esc")
        self.assertLess(time.monotonic() - pressed, 1.0)
        self.assertEqual(kermits_on(pair.line), [])
        self.assertEqual(self.listing(folder), ["NOTE"])
        self.assertEqual(v.quit()[0], 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
