#!/usr/bin/env bash
# Installs the Debian packages Veldor needs to build, run and test, when any is missing, and
# adds the name of each one it installed to installed-packages.txt in the checkout, so that
# they can be taken away again (see the README). With --mark-auto, what it installs is also
# marked as automatically installed, for apt-get autoremove to take once nothing needs it.
# Usage: scripts/install-deps.sh [run|package|build|test|fuzz|bench] [--mark-auto]
#   run: build and run (./run.sh); package: the Debian package (./install.sh); build: the
#   builds of ./test.sh alone (the program and its tests, with Ninja); test: ./test.sh; fuzz:
#   scripts/fuzz.sh and CI (whose Release build holds the benchmarks); bench: the measuring
#   scripts in bench/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
what="${1:-run}"
mark_auto="${2:-}"
packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libwebp-dev libfreetype-dev)
if [[ "$what" != build ]]; then
  # What the program reads or runs as it runs (fonts, Kermit, the clipboard tools), which no
  # build needs: ./test.sh installs them with the tests' tools, while it builds.
  packages+=(xfonts-base console-setup-linux ckermit xclip wl-clipboard)
fi
if [[ "$what" == package ]]; then
  # The package's build, and for an install by hand `man` and update-mime-database.
  packages+=(dpkg-dev file man-db shared-mime-info)
fi
if [[ "$what" == build || "$what" == test || "$what" == fuzz || "$what" == bench ]]; then
  packages+=(libgtest-dev ninja-build)
fi
if [[ "$what" == fuzz || "$what" == bench ]]; then
  packages+=(libbenchmark-dev)
fi
if [[ "$what" == test || "$what" == fuzz || "$what" == bench ]]; then
  packages+=(xvfb xdotool imagemagick x11-utils python3 util-linux
    desktop-file-utils shared-mime-info libglib2.0-bin xdg-utils libfile-mimeinfo-perl groff-base man-db lintian dpkg-dev file gkermit socat xclip fonts-dejavu-core strace)
fi
if [[ "$what" == fuzz ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ "$what" == bench ]]; then
  packages+=(netpbm python3-pil time grafx2)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages and no sudo here: as root, run: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  # The package lists are read again unless an update in the last hour left them (the
  # builds' packages just before the tests' ones, in ./test.sh).
  if [[ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -60 -print -quit 2>/dev/null)" ]]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  fi
  # dpkg without an fsync for every file it unpacks: a cut-off install is installed again.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io "${missing[@]}"
  printf '%s\n' "${missing[@]}" >>"$root/installed-packages.txt"
  if [[ "$mark_auto" == --mark-auto ]]; then
    "${sudo_cmd[@]}" apt-mark auto "${missing[@]}" >/dev/null
  fi
fi
