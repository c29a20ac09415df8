#!/usr/bin/env bash
# A small job that is all start-up: a 131 x 64 grey PNG to one bit a pixel, by `veldor --convert`
# (to a GROB) and by netpbm's pipeline, Pillow and ImageMagick (to a PBM), side by side in one
# run (Pillow on Debian's /usr/bin/python3), and `veldor --version`, with DISPLAY naming a live Xvfb as on a desktop. Prints each one's
# median wall time over the runs and its peak memory. Targets: the convert faster than the
# fastest of the others, --version under 3 ms.
# Usage: bench/convert_small.sh [RUNS]   (default 200; builds build-rel if needed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-200}"
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-rel" --target veldor -j"$(nproc)" >/dev/null
data="$root/build-rel/bench-data"
mkdir -p "$data"

display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [[ -s "$display_file" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$display_file")"

python3 - "$root/build-rel/veldor" "$data" "$runs" <<'PY'
import os, statistics, struct, subprocess, sys, time, zlib
veldor, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

# A 131 x 64 8-bit grey picture: a diagonal ramp, so that about half of it is set.
width, height = 131, 64
rows = b"".join(b"\0" + bytes((x * 2 + y * 3) % 256 for x in range(width)) for y in range(height))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = os.path.join(data, "small-131x64.png")
with open(png, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
out = lambda name: os.path.join(data, name)
pillow = ("from PIL import Image; import sys; "
          "Image.open(sys.argv[1]).convert('L').point(lambda v: 255 if v >= 128 else 0).convert('1').save(sys.argv[2])")
jobs = {
    "veldor --convert": [veldor, "--convert", png, out("small.gro")],
    "netpbm": ["sh", "-c", 'pngtopam "$1" | ppmtopgm | pamthreshold -simple -threshold 0.5 | pamtopnm > "$2"',
               "sh", png, out("small-netpbm.pbm")],
    "Pillow": ["/usr/bin/python3", "-c", pillow, png, out("small-pillow.pbm")],
    "ImageMagick": ["convert", png, "-colorspace", "Gray", "-threshold", "50%", out("small-magick.pbm")],
    "veldor --version": [veldor, "--version"],
    "/bin/true": ["/bin/true"],  # what starting any program from here costs
}
seconds = {name: [] for name in jobs}
for _ in range(runs):
    for name, command in jobs.items():  # in turn, so all see the same machine
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        seconds[name].append(time.perf_counter() - start)
peak_kb = {}
for name, command in jobs.items():
    report = subprocess.run(["/usr/bin/time", "-f", "%M", *command], check=True, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True).stderr
    peak_kb[name] = int(report.split()[-1])
print("DISPLAY=%s, %d runs each, median wall time and peak memory:" % (os.environ["DISPLAY"], runs))
for name in jobs:
    print("  %-18s %7.2f ms  %6.1f MB" % (name, 1000 * statistics.median(seconds[name]), peak_kb[name] / 1024))
ours = statistics.median(seconds["veldor --convert"])
others = {n: statistics.median(seconds[n]) for n in ("netpbm", "Pillow", "ImageMagick")}
fastest = min(others, key=others.get)
print("convert: %.2f x the fastest other (%s): %s" % (ours / others[fastest], fastest,
                                                       "faster" if ours < others[fastest] else "NOT faster"))
version = 1000 * statistics.median(seconds["veldor --version"])
print("--version: %.2f ms: %s" % (version, "under 3 ms" if version < 3 else "NOT under 3 ms"))
PY
