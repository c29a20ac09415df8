#!/usr/bin/env bash
# Builds Veldor as a Debian package and installs it with apt-get, installing first the
# Debian packages the build needs (through sudo when not run as root), marked as
# automatically installed. `apt-get remove veldor` takes it away again, `apt-get autoremove`
# then what the build needed and the libraries the package brought.
# Usage: ./install.sh   (the package is left in build-install/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/install-deps.sh" package --mark-auto
build="$root/build-install"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELDOR_TESTS=OFF -DVELDOR_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/veldor_*.deb)"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall "$deb"
echo "Installed $(basename "$deb"): run veldor, or find Veldor in the menu; man veldor"
