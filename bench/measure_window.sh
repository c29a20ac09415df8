#!/usr/bin/env bash
# Builds veldor (release) and measures its window beside GrafX2; see measure_window.py.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release -DVELDOR_TESTS=OFF >/dev/null
cmake --build "$root/build-rel" --target veldor -j"$(nproc)" >/dev/null
exec python3 "$root/bench/measure_window.py" "$root/build-rel/veldor" "$@"
