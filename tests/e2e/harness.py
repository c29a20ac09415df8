"""Drives the real veldor binary in a private Xvfb server with xdotool and reads screenshots."""
import ctypes
import gzip
import os
import shutil
import subprocess
import tempfile
import time
import unittest

# The program under test, and a folder to keep screenshots in when one is named.
BINARY = os.environ.get("VELDOR_BINARY", "build/veldor")
SHOTS = os.environ.get("VELDOR_SHOTS")

# The start of a text GROB as the editor writes it; the width follows.
HEADER = b"%%HP: T(1)A(R)F(.);\r\nGROB "

SCALE = 3
WIDTH, HEIGHT = 320 * SCALE, 200 * SCALE

# The 3 x 5 glyphs of the status-bar readout, to read it back from a screenshot.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "001101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111101001001001",
    "8": "111101111101111", "9": "111101111001001", " ": "000000000000000",
}


def grob_bytes(width, height, cells):
    """A GROB file as the editor writes it, with the set cells given as (column, row)."""
    nibbles = 2 * (((width + 3) // 4 + 1) // 2)
    digits = ""
    for r in range(height):
        for n in range(nibbles):
            digits += "0123456789ABCDEF"[sum(1 << b for b in range(4) if (4 * n + b, r) in cells)]
    return HEADER + b"%d %d " % (width, height) + digits.encode()


def dac8(v):
    return (v << 2) | (v >> 4)


INK = (255, 255, 255)
GRID = (dac8(32),) * 3
BLANK = (0, 0, 0)


def load_text_glyphs(path="/usr/share/consolefonts/Lat15-VGA16.psf.gz"):
    """The 8 x 16 bitmaps of the printable ASCII characters in the PSF 1 font the window uses."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    assert data[:2] == b"\x36\x04" and data[3] == 16, "an 8 x 16 PSF 1 font"
    count = 512 if data[2] & 1 else 256
    glyphs = [data[4 + 16 * i:4 + 16 * (i + 1)] for i in range(count)]
    table = data[4 + 16 * count:]
    by_bits, glyph, i = {}, 0, 0
    while i + 1 < len(table) and glyph < count:
        code = table[i] | table[i + 1] << 8
        i += 2
        if code == 0xFFFF:
            glyph += 1
        elif 0x20 < code < 0x7F and code != 0xFFFE:
            by_bits.setdefault(glyphs[glyph], chr(code))
    return by_bits


def bind_characters(display, text):
    """Gives each character of text that the server's keyboard map lacks a spare key code of
    its own, for good. xdotool would otherwise bind one just for the key press and take it
    back at once: a program that reads the press after that (as a busy one does) finds the
    key code bound to nothing and loses the character."""
    wanted = {ord(c) if ord(c) < 0x100 else 0x01000000 | ord(c) for c in text if not " " <= c <= "~"}
    if not wanted:
        return
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display)
    try:
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        table = x11.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
        rows = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
        x11.XFree(table)
        wanted -= {sym for row in rows for sym in row}
        spare = [low.value + k for k, row in enumerate(rows) if not any(row)]
        for keysym in sorted(wanted):
            if not spare:
                raise RuntimeError("no spare key code for keysym 0x%x" % keysym)
            x11.XChangeKeyboardMapping(dpy, spare.pop(), 1, (ctypes.c_ulong * 1)(keysym), 1)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


def wake_ups(pid):
    """The times the program's threads have been woken: their context switches so far."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if "ctxt_switches" in line:
                    total += int(line.split()[-1])
    return total


def quiet_wake_ups(pid, quiet=0.3, timeout=5.0):
    """The program's wake-ups once they have stopped growing for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    seen, since = wake_ups(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = wake_ups(pid)
        if now != seen:
            seen, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return seen
    raise AssertionError("the program kept waking for %.0f s" % timeout)


class Xserver:
    """A private Xvfb for the tests of one run."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        # -noreset: by default the server resets itself when its last client goes, and a
        # program that connects during the reset (the next test's) is refused.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Screenshot:
    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    def window_pixel(self, wx, wy):
        i = 3 * (wy * self.width + wx)
        return tuple(self.data[i:i + 3])

    def pixel(self, x, y):
        """The colour of screen pixel (x, y) of the 320 x 200 picture."""
        return self.window_pixel(x * SCALE + 1, y * SCALE + 1)

    def cell_set(self, column, row, zoom):
        return self.pixel(column * zoom, row * zoom) == INK

    def cells(self, column0, row0, columns, rows, zoom):
        return ["".join("#" if self.cell_set(column0 + c, row0 + r, zoom) else "." for c in range(columns))
                for r in range(rows)]

    def text_rows(self, glyphs):
        """The 80 x 25 text screen read back, one string a row ("?" for what is no ASCII glyph)."""
        rows = []
        for row in range(25):
            line = ""
            for column in range(80):
                bits = bytearray(16)
                for y in range(16):
                    wy = (3 * (row * 16 + y) + 1) // 2
                    for x in range(8):
                        wx = (3 * (column * 8 + x) + 1) // 2
                        if self.window_pixel(wx, wy) != (0, 0, 0):
                            bits[y] |= 0x80 >> x
                line += " " if not any(bits) else glyphs.get(bytes(bits), "?")
            rows.append(line)
        return rows

    def readout(self):
        """The eight characters of the readout at x = 140, 144, ..., 168, row 191."""
        text = ""
        for i in range(8):
            bits = "".join("1" if self.pixel(140 + 4 * i + c, 191 + r) == INK else "0"
                           for r in range(5) for c in range(3))
            text += next((ch for ch, g in GLYPHS.items() if g == bits), "?")
        return text


class Veldor:
    """One run of the real program in its own scratch folder."""

    def __init__(self, binary, xserver, args=(), env=None, cwd=None, close_stdout=False, outputs=None):
        self.cwd = cwd or tempfile.mkdtemp(prefix="veldor-e2e-")
        self.display = xserver.display
        full_env = dict(os.environ, DISPLAY=self.display)
        full_env.pop("SDL_VIDEODRIVER", None)
        # A state folder of its own, so that runs side by side never meet in ~/.local/state.
        self.state_home = tempfile.mkdtemp(prefix="veldor-e2e-state-")
        full_env["XDG_STATE_HOME"] = self.state_home
        full_env["XDG_CONFIG_HOME"] = os.path.join(self.state_home, "config")  # the preferences too
        full_env.update(env or {})
        self.env = full_env
        # With close_stdout the program starts with descriptor 1 closed; outputs (two open
        # files) take its standard output and error instead of pipes, for a long run whose
        # output no one reads while it goes on.
        stdout, stderr = outputs or (None if close_stdout else subprocess.PIPE, subprocess.PIPE)
        self.proc = subprocess.Popen([binary, *args], cwd=self.cwd, env=full_env, stdout=stdout, stderr=stderr,
                                     preexec_fn=(lambda: os.close(1)) if close_stdout else None)
        self.window = None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, stdout=subprocess.DEVNULL)

    def wait_for_window(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                out, err = self.proc.communicate()
                raise AssertionError("veldor ended with status %d before its window showed; stdout %r, stderr %r"
                                     % (self.proc.returncode, out, err))
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "(^| - )Veldor$"], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                time.sleep(0.15)
                return
            time.sleep(0.02)
        raise AssertionError("no Veldor window appeared")

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", self.window], env=self.env, capture_output=True,
                              text=True, check=True).stdout.rstrip("\n")

    def screenshot(self):
        raw = subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True).stdout
        return Screenshot(raw, WIDTH, HEIGHT)

    def save_png(self, path):
        subprocess.run(["import", "-window", self.window, path], env=self.env, check=True)

    def wait_for(self, predicate, timeout=5.0, what="the expected screen"):
        deadline = time.monotonic() + timeout
        shot = None
        while time.monotonic() < deadline:
            shot = self.screenshot()
            if predicate(shot):
                return shot
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def wait_for_settled(self, predicate, timeout=5.0, what="the expected screen"):
        """As wait_for, then until two screenshots in a row agree: a command that draws over
        several frames is shown whole."""
        shot = self.wait_for(predicate, timeout, what)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            time.sleep(0.1)
            again = self.screenshot()
            if again.data == shot.data:
                return shot
            shot = again
        raise AssertionError("the screen kept changing after " + what)

    # Input, in the 320 x 200 picture's pixels.
    def move(self, x, y):
        self.xdotool("mousemove", "--window", self.window, x * SCALE + 1, y * SCALE + 1)
        time.sleep(0.03)

    def press(self, button=1):
        self.xdotool("mousedown", button)
        time.sleep(0.06)

    def release(self, button=1):
        self.xdotool("mouseup", button)
        time.sleep(0.06)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.press(button)
        self.release(button)

    def drag(self, x1, y1, x2, y2, button=1, steps=6):
        self.move(x1, y1)
        self.press(button)
        for i in range(1, steps + 1):
            self.move(x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps)
        self.release(button)

    def key(self, *names):
        for name in names:
            self.xdotool("key", name)
            time.sleep(0.04)

    def type(self, text):
        bind_characters(self.display, text)
        self.xdotool("type", "--delay", "20", text)
        time.sleep(0.05)

    def finish(self, timeout=10.0):
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, (out or b"").decode(errors="replace"), (err or b"").decode(errors="replace")

    def quit(self):
        """Alt+X, answered Y when the editor asks about a changed image."""
        self.key("alt+x")
        try:
            return self.finish(timeout=1.0)
        except subprocess.TimeoutExpired:
            pass
        # On a busy machine the question may come later than a second: a Y typed before it
        # is asked is not its answer, so Y is typed again until the program ends.
        for _ in range(5):
            subprocess.run(["xdotool", "key", "y"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                return self.finish(timeout=2.0)
            except subprocess.TimeoutExpired:
                pass
        return self.finish()

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.cwd, ignore_errors=True)
        shutil.rmtree(self.state_home, ignore_errors=True)


class XserverTest(unittest.TestCase):
    """Cases that share one private Xvfb (self.x), started before the first and stopped after the last."""

    @classmethod
    def setUpClass(cls):
        cls.x = Xserver()

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def start(self, *args, **kwargs):
        """The program started with the arguments on this server, its window shown; it ends with the case."""
        v = Veldor(BINARY, self.x, args, **kwargs)
        self.addCleanup(v.cleanup)
        v.wait_for_window()
        return v

    def keep(self, v, name):
        """Keeps the screenshot as NAME.png in the folder VELDOR_SHOTS names, when it names one."""
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            v.save_png(os.path.join(SHOTS, name + ".png"))
