#!/usr/bin/env bash
# Converts a 4000 x 3000 photo-like RGB PNG to a 131 x 64 dithered GROB with `veldor --convert`
# and has ImageMagick do the same job, side by side in one run: median wall time of each over
# the runs, the ratio (the target is Veldor at most 0.7 x ImageMagick's time) and peak memory.
# Usage: bench/convert_vs_imagemagick.sh [RUNS]   (default 5; builds build-rel if needed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-rel" --target veldor -j"$(nproc)" >/dev/null
data="$root/build-rel/bench-data"
mkdir -p "$data"
photo="$data/photo-4000x3000.png"
if [[ ! -f "$photo" ]]; then
  echo "making $photo (once)"
  convert -seed 7 -size 4000x3000 plasma:fractal -depth 8 -type TrueColor \
    -define png:color-type=2 -define png:bit-depth=8 "$photo"
fi
python3 - "$root/build-rel/veldor" "$photo" "$data" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time
veldor, photo, data, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
jobs = {
    "veldor": [veldor, "--convert", photo, os.path.join(data, "out.gro"), "--fit", "131x64", "--dither"],
    "imagemagick": ["convert", photo, "-resize", "131x64", "-dither", "FloydSteinberg", "-monochrome",
                    os.path.join(data, "out.pbm")],
}
# A child forked from Python inherits Python's resident size into its peak, so the peak is
# read by GNU time (package "time") when it is there; timing stays with the Python clock.
gnu_time = shutil.which("time", path="/usr/bin")
seconds = {name: [] for name in jobs}
peak_kb = {name: 0 for name in jobs}
report = tempfile.NamedTemporaryFile(prefix="veldor-bench-", delete=False).name
for _ in range(runs):
    for name, command in jobs.items():  # alternating, so both see the same machine
        if gnu_time:
            command = [gnu_time, "-f", "%M", "-o", report, *command]
        start = time.monotonic()
        child = subprocess.Popen(command, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        seconds[name].append(time.monotonic() - start)
        if child.returncode != 0:
            sys.exit("%s failed with exit code %d" % (name, child.returncode))
        kb = int(open(report).read().split()[-1]) if gnu_time else usage.ru_maxrss
        peak_kb[name] = max(peak_kb[name], kb)
os.unlink(report)
for name in jobs:
    print("%-12s median %6.3f s  (min %.3f, max %.3f over %d runs)  peak memory %6.1f MB"
          % (name, statistics.median(seconds[name]), min(seconds[name]), max(seconds[name]), runs,
             peak_kb[name] / 1024))
ratio = statistics.median(seconds["veldor"]) / statistics.median(seconds["imagemagick"])
print("veldor / imagemagick time: %.2f (target at most 0.70): %s" % (ratio, "met" if ratio <= 0.7 else "NOT met"))
sys.exit(0 if ratio <= 0.7 else 1)
PY
