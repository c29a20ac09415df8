#!/usr/bin/env bash
# Builds Veldor if needed (installing its Debian packages first) and starts it. The build
# folder build/ holds everything `cmake --install build` needs too.
# Usage: ./run.sh [IMAGE]   (IMAGE a .GRO or .PNG; runs in the current directory, where files are saved)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDOR_TESTS=OFF -DVELDOR_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" >/dev/null
exec "$root/build/veldor" "$@"
