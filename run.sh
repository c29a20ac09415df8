#!/usr/bin/env bash
# Builds Veldor if needed (installing its Debian packages first) and starts it.
# Usage: ./run.sh [IMAGE.GRO]   (runs in the current directory, where files are saved)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDOR_TESTS=OFF -DVELDOR_BENCH=OFF >/dev/null
cmake --build "$root/build" --target veldor -j"$(nproc)" >/dev/null
exec "$root/build/veldor" "$@"
