"""The real binary's converter, without a display: ImageMagick agrees with what it writes, a
decompression bomb is refused at once with little memory, and a large image converts in little
more memory than a small one, also under a memory limit."""
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zlib

BINARY = os.path.abspath(os.environ.get("VELDOR_BINARY", "build/veldor"))
HEADER = b"%%HP: T(1)A(R)F(.);\r\nGROB "
# Adam7: the first column and row of each pass, and its steps.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def no_display_env():
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}


def untraced_leaks(env):
    """The environment for a run under strace: a sanitizer build's leak check cannot work under ptrace."""
    env = dict(env)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    return env


def grob_digits(width, height, grey):
    """The text format's digits for a picture given as rows of 8-bit grey (dark is set)."""
    digits = ""
    for r in range(height):
        for c in range(0, width, 4):
            nibble = sum(1 << b for b in range(4) if c + b < width and grey[r * width + c + b] < 128)
            digits += "%X" % nibble
        if (width + 3) // 4 % 2:
            digits += "0"  # a row is whole groups of eight pixels
    return digits.encode()


def write_bomb(path, width, height):
    """A real PNG file of a white one-bit interlaced picture: a few kilobytes stating far more
    pixels than any limit allows. Written with zlib, as no encoder would make one."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    packer = zlib.compressobj(9)
    data = b""
    for x0, y0, dx, dy in ADAM7:
        columns, rows = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
        row = b"\0" + b"\xff" * ((columns + 7) // 8)
        for _ in range(rows if columns else 0):
            data += packer.compress(row)
    data += packer.flush()
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 1)) +
                chunk(b"IDAT", data) + chunk(b"IEND", b""))


def grey_png(path, width, height):
    """An 8-bit grey PNG of a noisy diagonal ramp, about half of it dark."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes((x * 2 + y * 3 + (x * y) % 37) % 256 for x in range(width)) for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def sanitized():
    """True for a build with the address sanitizer, whose memory is of another order."""
    with open(BINARY, "rb") as f:
        return b"libasan" in f.read()


class Converter(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="veldor-convert-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def veldor(self, *args):
        return subprocess.run([BINARY, "--convert", *args], cwd=self.dir, env=no_display_env(), capture_output=True,
                              timeout=60)

    def magick(self, *args):
        return subprocess.run(["convert", *args], cwd=self.dir, check=True, capture_output=True).stdout

    def test_imagemagick_finds_no_difference_after_a_round_trip_through_a_grob(self):
        # Pure black and white pictures in each PNG colour type ImageMagick writes.
        kinds = {"grey 1": ["-define", "png:color-type=0", "-define", "png:bit-depth=1"],
                 "grey 16": ["-define", "png:color-type=0", "-define", "png:bit-depth=16"],
                 "RGB": ["-define", "png:color-type=2"],
                 "palette": ["-define", "png:color-type=3"],
                 "grey and alpha": ["-define", "png:color-type=4"],
                 "RGBA": ["-define", "png:color-type=6"],
                 "interlaced RGB": ["-interlace", "PNG", "-define", "png:color-type=2"]}
        for width, height in ((37, 23), (131, 64)):
            for kind, options in kinds.items():
                with self.subTest(kind=kind, width=width):
                    self.magick("-size", "%dx%d" % (width, height), "xc:white", "+antialias", "-fill", "black",
                                "-draw", "circle %d,%d %d,2" % (width // 2, height // 2, width // 2),
                                "-draw", "rectangle 0,0 4,2", "-draw", "point %d,%d" % (width - 1, height - 1),
                                "-type", "TrueColorAlpha" if "alpha" in kind or kind == "RGBA" else "TrueColor",
                                *options, "fixture.png")
                    self.assertEqual(self.veldor("fixture.png", "pic.gro").returncode, 0)
                    self.assertEqual(self.veldor("pic.gro", "back.png").returncode, 0)
                    compare = subprocess.run(["compare", "-metric", "AE", "fixture.png", "back.png", "null:"],
                                             cwd=self.dir, capture_output=True, text=True)
                    self.assertEqual(compare.stderr.strip(), "0")
                    self.assertEqual(compare.returncode, 0)
                    grey = self.magick("fixture.png", "-alpha", "off", "-colorspace", "gray", "-depth", "8", "gray:-")
                    with open(self.path("pic.gro"), "rb") as f:
                        self.assertEqual(f.read(), HEADER + b"%d %d " % (width, height) +
                                         grob_digits(width, height, grey))

    def test_a_decompression_bomb_is_refused_at_once_with_little_memory(self):
        write_bomb(self.path("bomb.png"), 16384, 16384)
        self.assertLess(os.path.getsize(self.path("bomb.png")), 100000)
        start = time.monotonic()
        run = subprocess.Popen([BINARY, "--convert", "bomb.png", "out.gro", "--fit", "131x64"], cwd=self.dir,
                               env=no_display_env(), stderr=subprocess.PIPE)
        _, status, usage = os.wait4(run.pid, 0)
        seconds = time.monotonic() - start
        run.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr.read(), b"veldor: bomb.png: cannot be read as an image\n")
        run.stderr.close()
        self.assertLess(seconds, 1.0)
        # Its pixels as grey would take 512 MiB; the program itself takes about 16 MiB.
        self.assertLess(usage.ru_maxrss, 120 * 1024)
        self.assertFalse(os.path.exists(self.path("out.gro")))

    def test_needs_no_display_and_answers_with_exit_codes(self):
        self.magick("-size", "400x200", "gradient:black-white", "photo.png")
        run = self.veldor("photo.png", "screen.gro", "--fit", "131x64", "--dither")
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, b"", b""))
        with open(self.path("screen.gro"), "rb") as f:
            self.assertTrue(f.read().startswith(HEADER + b"128 64 "))
        self.magick("-size", "4100x20", "gradient:black-white", "wide.png")
        run = self.veldor("wide.png", "screen.gro")
        self.assertEqual(run.returncode, 1)
        self.assertIn(b"4100 x 20, over an image's limits (4,096 pixels a side and 4,194,304 pixels in all)", run.stderr)
        self.assertIn(b"--fit", run.stderr)
        self.assertEqual(run.stderr.count(b"\n"), 1)
        run = self.veldor("photo.png", "screen.gro", "--bogus")
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"Usage: veldor --convert IN OUT", run.stderr)

    def peak_kb(self, *args):
        """Runs a conversion: its exit status and its peak resident memory in kilobytes."""
        run = subprocess.Popen([BINARY, "--convert", *args], cwd=self.dir, env=no_display_env())
        _, status, usage = os.wait4(run.pid, 0)
        run.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(run.returncode, 0, args)
        return usage.ru_maxrss

    def test_a_large_conversion_takes_at_most_two_bytes_a_pixel_more_than_a_small_one(self):
        grey_png(self.path("small.png"), 16, 16)
        grey_png(self.path("large.png"), 2048, 2048)
        for png in ("small.png", "large.png"):
            self.assertEqual(self.veldor(png, png + ".gro").returncode, 0)
        budget_kb = 2 * 2048 * 2048 // 1024
        for source, target in (("png", "gro"), ("gro", "png"), ("png", "png"), ("gro", "gro")):
            with self.subTest(source=source, target=target):
                small = self.peak_kb("small.png" if source == "png" else "small.png.gro", "small-out." + target)
                large = self.peak_kb("large.png" if source == "png" else "large.png.gro", "large-out." + target)
                self.assertLess(large - small, budget_kb)
        small = self.peak_kb("small.png", "small-out.gro", "--dither")
        large = self.peak_kb("large.png", "large-out.gro", "--fit", "1000x1000", "--dither")
        self.assertLess(large - small, budget_kb)

    @unittest.skipIf(sanitized(), "the address sanitizer needs far more address space than any limit here")
    def test_under_a_memory_limit_a_large_image_converts_and_one_too_large_fails_with_one_line(self):
        grob = HEADER + b"2048 2048 " + b"".join((b"F0" if y % 3 else b"3C") * 256 for y in range(2048))
        with open(self.path("T2048.GRO"), "wb") as f:
            f.write(grob)
        write_bomb(self.path("interlaced.png"), 8192, 4096)  # its grey alone takes 64 MiB

        def limited(*args):
            return subprocess.run(["sh", "-c", 'ulimit -v 60000; exec "$@"', "sh", BINARY, "--convert", *args],
                                  cwd=self.dir, env=no_display_env(), capture_output=True, timeout=60)
        run = limited("T2048.GRO", "o.gro")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        with open(self.path("o.gro"), "rb") as f:
            self.assertEqual(f.read(), grob)
        run = limited("T2048.GRO", "o.png")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        run = limited("interlaced.png", "small.gro", "--fit", "131x64")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, b"veldor: interlaced.png: not enough memory to read it\n")
        self.assertFalse(os.path.exists(self.path("small.gro")))

    def test_the_input_is_opened_once(self):
        self.magick("-size", "131x64", "gradient:black-white", "in.png")
        self.assertEqual(self.veldor("in.png", "in.gro").returncode, 0)
        self.assertEqual(self.veldor("in.png", "in.bin.gro").returncode, 0)
        for source, target in (("in.png", "out.gro"), ("in.gro", "out.png"), ("in.gro", "out.gro")):
            with self.subTest(source=source, target=target):
                trace = self.path("trace")
                run = subprocess.run(["strace", "-f", "-o", trace, "-e", "trace=openat", BINARY, "--convert", source,
                                      target], cwd=self.dir, env=untraced_leaks(no_display_env()), capture_output=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(trace) as f:
                    opens = [line for line in f if '"%s"' % source in line]
                self.assertEqual(len(opens), 1, "".join(opens))


if __name__ == "__main__":
    unittest.main()
