#!/usr/bin/env bash
# `veldor --convert` beside netpbm's pipeline, Pillow and ImageMagick doing the same job, both
# ways, at 131 x 64, 512 x 512 and 2,048 x 2,048: an 8-bit grey PNG to one bit a pixel (Veldor
# to a GROB, the others to a PBM) and one bit a pixel back to a PNG (Veldor from the GROB,
# the others from the PBM of the same pixels). The commands run by turns, so that all see the
# same machine; the table gives each one's median wall time over the runs and its peak
# resident memory (GNU time), and Veldor's time as a ratio of each other's. Targets: no slower
# than netpbm, faster than Pillow and ImageMagick, and within 2 bytes a pixel plus 4 MB.
# Usage: bench/convert_sizes.sh [RUNS]   (default 21; builds build-rel if needed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-21}"
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-rel" --target veldor -j"$(nproc)" >/dev/null
data="$root/build-rel/bench-data/sizes"
mkdir -p "$data"

python3 - "$root/build-rel/veldor" "$data" "$runs" <<'PY'
import os, statistics, struct, subprocess, sys, time, zlib
veldor, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
# ImageMagick by Debian's own name for it, and Pillow on Debian's python3.
magick, python = "/usr/bin/convert-im6.q16", "/usr/bin/python3"
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}

def grey_png(path, width, height):
    """An 8-bit grey PNG of a diagonal ramp with some noise, about half of it dark."""
    seed = 12345
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            rows.append(((x * 2 + y * 3) + (seed >> 16) % 48) % 256)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))

pillow_to_bits = ("from PIL import Image; import sys; Image.open(sys.argv[1]).convert('L')"
                  ".point(lambda v: 255 if v >= 128 else 0).convert('1').save(sys.argv[2])")
pillow_to_png = "from PIL import Image; import sys; Image.open(sys.argv[1]).save(sys.argv[2])"

def jobs_at(width, height):
    f = lambda name: os.path.join(data, "%dx%d-%s" % (width, height, name))
    png, gro, pbm = f("in.png"), f("in.gro"), f("in.pbm")
    if not os.path.exists(png):
        grey_png(png, width, height)
    subprocess.run([veldor, "--convert", png, gro], check=True, env=env)
    subprocess.run(["sh", "-c", 'pngtopam "$1" | pamthreshold -simple -threshold 0.5 | pamtopnm > "$2"', "sh", png, pbm],
                   check=True, stderr=subprocess.DEVNULL)
    to_bits = {
        "veldor": [veldor, "--convert", png, f("out.gro")],
        "netpbm": ["sh", "-c", 'pngtopam "$1" | ppmtopgm | pamthreshold -simple -threshold 0.5 | pamtopnm > "$2"',
                   "sh", png, f("netpbm.pbm")],
        "Pillow": [python, "-c", pillow_to_bits, png, f("pillow.pbm")],
        "ImageMagick": [magick, png, "-colorspace", "Gray", "-threshold", "50%", f("magick.pbm")],
    }
    to_png = {
        "veldor": [veldor, "--convert", gro, f("out.png")],
        "netpbm": ["sh", "-c", 'pnmtopng "$1" > "$2"', "sh", pbm, f("netpbm.png")],
        "Pillow": [python, "-c", pillow_to_png, pbm, f("pillow.png")],
        "ImageMagick": [magick, pbm, f("magick.png")],
    }
    return to_bits, to_png

def measure(jobs):
    seconds = {name: [] for name in jobs}
    for _ in range(runs):
        for name, command in jobs.items():
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            seconds[name].append(time.perf_counter() - start)
    peak_kb = {}
    for name, command in jobs.items():
        report = subprocess.run(["/usr/bin/time", "-f", "%M", *command], check=True, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, env=env).stderr
        peak_kb[name] = int(report.split()[-1])  # for a pipeline, its largest process
    return {n: statistics.median(s) for n, s in seconds.items()}, peak_kb

print("%d runs each; median wall time, peak memory, and veldor's time / the other's" % runs)
print("%-12s %-10s %-12s %10s %9s %8s" % ("size", "job", "program", "time ms", "peak MB", "ratio"))
for width, height in ((131, 64), (512, 512), (2048, 2048)):
    to_bits, to_png = jobs_at(width, height)
    budget_mb = (2 * width * height + 4 * 1024 * 1024) / (1024 * 1024)
    for job, jobs in (("PNG>1 bit", to_bits), ("1 bit>PNG", to_png)):
        times, peaks = measure(jobs)
        for name in jobs:
            ratio = times["veldor"] / times[name]
            print("%-12s %-10s %-12s %10.2f %9.1f %8s" % ("%d x %d" % (width, height), job, name, 1000 * times[name],
                                                       peaks[name] / 1024, "" if name == "veldor" else "%.2f" % ratio))
        print("%-12s %-10s %-12s %10s %9.1f %8s" % ("", "", "(budget)", "", budget_mb + 0, ""))
PY
