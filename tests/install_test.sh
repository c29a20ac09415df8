#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a user's system would get: the
# tree, the menu entry, the manual page, --help and --version without a display, and the
# Debian package with lintian's verdict on it.
# Usage: tests/install_test.sh BUILD_DIR VERSION
set -uo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

expected="bin/veldor
share/applications/veldor.desktop
share/doc/veldor/README.md
share/doc/veldor/changelog.gz
share/doc/veldor/copyright
share/man/man1/veldor.1
share/icons/hicolor/128x128/apps/veldor.png
share/icons/hicolor/48x48/apps/veldor.png"
expected="$(sort <<<"$expected")"
installed="$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
[[ "$installed" == "$expected" ]] || fail "installed tree differs:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"
[[ -x "$prefix/bin/veldor" ]] || fail "bin/veldor is not executable"

for size in 48 128; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/veldor.png"
  got="$(identify -format '%m %wx%h' "$icon" 2>&1)"
  [[ "$got" == "PNG ${size}x${size}" ]] || fail "icon $size: $got"
done

out="$(desktop-file-validate "$prefix/share/applications/veldor.desktop" 2>&1)" || fail "desktop-file-validate failed"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
out="$(groff -man -ww -z "$prefix/share/man/man1/veldor.1" 2>&1)" || fail "groff failed"
[[ -z "$out" ]] || fail "groff -man -ww -z: $out"
out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$prefix/share/man/man1/veldor.1" 2>&1 >/dev/null)"
[[ -z "$out" ]] || fail "man --warnings: $out"

latest="$(zcat "$prefix/share/doc/veldor/changelog.gz" | head -n 1)"
[[ "$latest" == "veldor ($version) "* ]] || fail "the changelog's latest entry is not $version: $latest"
grep -q "Copyright (c) .* the Veldor authors" "$prefix/share/doc/veldor/copyright" || fail "copyright notice"

# The installed program, as a user runs it from a terminal without a display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$prefix/bin/veldor" "$@"; }
out="$(run --version 2>"$work/stderr")"; status=$?
[[ $status -eq 0 && "$out" == "veldor $version" ]] || fail "--version: status $status, '$out'"
[[ ! -s "$work/stderr" ]] || fail "--version wrote to standard error: $(cat "$work/stderr")"
help="$(run --help 2>/dev/null)"; status=$?
[[ $status -eq 0 && "$help" == "Usage: veldor "* ]] || fail "--help: status $status, '${help:0:80}'"
err="$(run --no-such-option 2>&1 >/dev/null)"; status=$?
[[ $status -eq 2 && "$err" == *"Usage: veldor "* ]] || fail "an unknown option: status $status, '$err'"

# The help and the manual name the same options, variables and command keys.
manual="$(MANWIDTH=200 man -l "$prefix/share/man/man1/veldor.1" 2>/dev/null)"
names() { grep -oE -- '(--[a-z][a-z-]*|VELDOR_[A-Z0-9_]+|\b(Alt|Ctrl)\+[A-Za-z]+|\bF[0-9]{1,2}\b)' | sort -u; }
help_names="$(names <<<"$help")"
manual_names="$(names <<<"$manual")"
[[ "$help_names" == "$manual_names" ]] ||
  fail "--help and the manual name different options, variables or keys:"$'\n'"$(diff <(echo "$help_names") <(echo "$manual_names"))"
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  err="$(run "$option" 2>&1 >/dev/null </dev/null)"
  [[ "$err" != *"unknown option"* ]] || fail "--help names $option, which the program refuses as unknown"
done

# The Debian package.
if command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -n 5 "$work/cpack.log")"
  deb="$work/package/veldor_${version}_$(dpkg --print-architecture).deb"
  if [[ -f "$deb" ]]; then
    field() { dpkg-deb -f "$deb" "$1"; }
    [[ "$(field Package)" == veldor && "$(field Version)" == "$version" ]] || fail "package name or version"
    [[ "$(field Section)" == graphics ]] || fail "section: $(field Section)"
    [[ "$(field Maintainer)" == "Veldor maintainers <veldor-feedback@example.org>" ]] || fail "maintainer"
    [[ "$(field Recommends)" == *ckermit* && "$(field Recommends)" == *xfonts-base* ]] || fail "recommends: $(field Recommends)"
    [[ "$(field Depends)" == *libsdl2-2.0-0* && "$(field Depends)" == *libc6* ]] ||
      fail "the shared libraries are not in Depends: $(field Depends)"
    [[ -n "$(field Description | sed -n 2p)" ]] || fail "no long description"
    contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
    for path in ./usr/bin/veldor ./usr/share/applications/veldor.desktop ./usr/share/man/man1/veldor.1.gz \
                ./usr/share/icons/hicolor/48x48/apps/veldor.png ./usr/share/icons/hicolor/128x128/apps/veldor.png \
                ./usr/share/doc/veldor/copyright ./usr/share/doc/veldor/changelog.gz; do
      grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
    done
    if command -v lintian >/dev/null; then
      lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>/dev/null
      cat "$work/lintian.log"
      if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi
    else
      fail "lintian is not installed"
    fi
  else
    fail "cpack made no $deb"
  fi
else
  fail "cpack or dpkg-shlibdeps is missing"
fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install tree, menu entry, manual, options and package checked"
