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
libexec/veldor/veldor-editor
libexec/veldor/veldor-pictures.so
share/applications/veldor.desktop
share/mime/packages/veldor.xml
share/thumbnailers/veldor.thumbnailer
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
[[ -x "$prefix/libexec/veldor/veldor-editor" ]] || fail "the editor is not executable"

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
# Without an option the installed program starts the installed editor, which finds no mouse.
out="$(cd "$work" && run 2>&1)"; status=$?
[[ $status -eq 1 && "$out" == *"Sorry, you need a mouse to use Veldor."* ]] ||
  fail "the installed program did not start its editor: status $status, '$out'"
err="$(run --no-such-option 2>&1 >/dev/null)"; status=$?
[[ $status -eq 2 && "$err" == *"Usage: veldor "* ]] || fail "an unknown option: status $status, '$err'"

# The help and the manual name the same options, variables and command keys.
manual="$(MANWIDTH=200 man -l "$prefix/share/man/man1/veldor.1" 2>/dev/null)"
names() { grep -oE -- '(--[a-z][a-z0-9-]*|VELDOR_[A-Z0-9_]+|\b(Alt|Ctrl)\+[A-Za-z]+|\bF[0-9]{1,2}\b)' | sort -u; }
help_names="$(names <<<"$help")"
manual_names="$(names <<<"$manual")"
[[ "$help_names" == "$manual_names" ]] ||
  fail "--help and the manual name different options, variables or keys:"$'\n'"$(diff <(echo "$help_names") <(echo "$manual_names"))"
# The README's table of keys names the same command keys as --help (a row outside the table
# does not count).
keys() { grep -oE -- '(\b(Alt|Ctrl)\+[A-Za-z]+|\bF[0-9]{1,2}\b)' | sort -u; }
readme_keys="$(sed -n '/^## Keys and mouse/,/^## /p' "$prefix/share/doc/veldor/README.md" | grep '^|' | keys)"
help_keys="$(keys <<<"$help")"
[[ -n "$readme_keys" && "$readme_keys" == "$help_keys" ]] ||
  fail "the README's keys table and --help name different keys:"$'\n'"$(diff <(echo "$readme_keys") <(echo "$help_keys"))"
for option in $(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
  err="$(run "$option" 2>&1 >/dev/null </dev/null)"
  [[ "$err" != *"unknown option"* ]] || fail "--help names $option, which the program refuses as unknown"
done

# The desktop: the GROB type by name and by content, the menu entry's file types, and
# the thumbnailer's command run as a file manager runs it.
grob_fixtures() {  # FOLDER: FROG.GRO (40 x 20) and the same image as calculator files with no extension
  python3 - "$1" <<'PYTHON'
import sys, os
folder = sys.argv[1]
w, h = 40, 20
rows = [[(x * y + x) % 3 == 0 or x == y for x in range(w)] for y in range(h)]
def text_digits():
    out = ""
    for row in rows:
        for b in range(0, w, 8):
            byte = sum(1 << i for i in range(8) if b + i < w and row[b + i])
            out += "%X%X" % (byte & 15, byte >> 4)
    return out
text = "GROB %d %d %s\n" % (w, h, text_digits())
open(os.path.join(folder, "FROG.GRO"), "w").write("%%HP: T(3)A(D)F(.);\n" + text)
open(os.path.join(folder, "with-header"), "w").write("%%HP: T(3)A(D)F(.);\r\n" + text)
open(os.path.join(folder, "bare"), "w").write(text)
nibbles = []
for value in (0x02B1E, 15 + 2 * ((w + 7) // 8) * h, h, w):
    nibbles += [(value >> (4 * i)) & 15 for i in range(5)]
fields = bytes(nibbles[i] | nibbles[i + 1] << 4 for i in range(0, 20, 2))
data = bytes(sum(1 << i for i in range(8) if b + i < w and row[b + i]) for row in rows for b in range(0, w, 8))
open(os.path.join(folder, "binary"), "wb").write(b"HPHP48-E" + fields + data)
open(os.path.join(folder, "program"), "w").write("%%HP: T(3)A(D)F(.);\n<< 1 2 + >>\n")
PYTHON
}
files="$work/files"
mkdir -p "$files"
grob_fixtures "$files"
mime_root="$work/mime-share"
mkdir -p "$mime_root/mime/packages"
cp "$prefix/share/mime/packages/veldor.xml" "$mime_root/mime/packages/"
out="$(update-mime-database "$mime_root/mime" 2>&1)" || fail "update-mime-database: $out"
desktop_env=(env XDG_DATA_DIRS="$mime_root:$prefix/share:/usr/share" XDG_DATA_HOME="$work/no-home" XDG_CURRENT_DESKTOP=X-Generic)
for file in FROG.GRO with-header bare binary; do
  got="$("${desktop_env[@]}" xdg-mime query filetype "$files/$file" 2>&1)"
  [[ "$got" == image/x-hp48-grob ]] || fail "xdg-mime query filetype $file: $got"
  got="$("${desktop_env[@]}" gio info -a standard::content-type "$files/$file" 2>&1 | sed -n 's/^ *standard::content-type: //p')"
  [[ "$got" == image/x-hp48-grob ]] || fail "gio info $file: $got"
done
got="$("${desktop_env[@]}" gio info -a standard::content-type "$files/program" 2>&1 | sed -n 's/^ *standard::content-type: //p')"
[[ "$got" != image/x-hp48-grob ]] || fail "a calculator program is taken for a GROB"
grep -qx 'MimeType=image/x-hp48-grob;image/png;' "$prefix/share/applications/veldor.desktop" || fail "the menu entry's MimeType"
grep -qx 'Exec=veldor %f' "$prefix/share/applications/veldor.desktop" || fail "the menu entry does not take a file"
mkdir -p "$work/apps"
cp "$prefix/share/applications/veldor.desktop" "$work/apps/"
update-desktop-database "$work/apps" || fail "update-desktop-database"
grep -q '^image/x-hp48-grob=veldor.desktop' "$work/apps/mimeinfo.cache" || fail "the desktop database does not offer Veldor for GROB files"

thumbnailer="$prefix/share/thumbnailers/veldor.thumbnailer"
grep -qx 'MimeType=image/x-hp48-grob;' "$thumbnailer" || fail "the thumbnailer's MimeType"
exec_line="$(sed -n 's/^Exec=//p' "$thumbnailer")"
thumbnail() {  # INPUT OUTPUT SIZE: the Exec line with its codes filled in, no display
  local command="${exec_line//%i/\"$1\"}"
  command="${command//%o/\"$2\"}"
  command="${command//%s/$3}"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH="$prefix/bin:$PATH" sh -c "$command"
}
same_pixels() {  # A B: the same size and pixels
  [[ "$(compare -metric AE "$1" "$2" null: 2>&1)" == 0 ]]
}
thumbnail "$files/FROG.GRO" "$work/frog-128.png" 128 2>"$work/stderr" || fail "the thumbnailer failed: $(cat "$work/stderr")"
got="$(identify -format '%m %wx%h' "$work/frog-128.png" 2>&1)"
[[ "$got" == "PNG 120x60" ]] || fail "a 40 x 20 image's thumbnail at 128: $got"
run --convert "$files/FROG.GRO" "$work/frog-3.png" --scale 3 || fail "--convert --scale 3"
same_pixels "$work/frog-128.png" "$work/frog-3.png" || fail "the thumbnail's pixels are not the image's, tripled"
thumbnail "$files/binary" "$work/binary-128.png" 128 || fail "the thumbnailer failed on a binary object"
same_pixels "$work/binary-128.png" "$work/frog-3.png" || fail "a binary object's thumbnail differs from its text twin's"
thumbnail "$files/FROG.GRO" "$work/frog-16.png" 16 || fail "the thumbnailer failed at 16"
got="$(identify -format '%wx%h' "$work/frog-16.png" 2>&1)"
[[ "$got" == "14x7" ]] || fail "a 40 x 20 image's thumbnail at 16 (reduced by 3): $got"
err="$(thumbnail "$files/program" "$work/program.png" 128 2>&1)"; status=$?
[[ $status -eq 1 && ! -e "$work/program.png" && "$err" == *"cannot be read as an image"* ]] ||
  fail "a file that is no image: status $status, '$err'"

# The picture decoders' module, opened on the first picture that needs it: the installed
# program finds it beside its editor; without it a JPEG is refused in one clear line while a
# GROB or a PNG still converts.
module="$prefix/libexec/veldor/veldor-pictures.so"
convert "$work/frog-3.png" -quality 95 "$work/frog.jpg" || fail "ImageMagick made no JPEG"
run --convert "$work/frog.jpg" "$work/from-jpeg.gro" 2>"$work/stderr" || fail "--convert of a JPEG: $(cat "$work/stderr")"
mv "$module" "$work/module-away"
err="$(run --convert "$work/frog.jpg" "$work/no-module.gro" 2>&1)"; status=$?
[[ $status -eq 1 && "$err" == *"cannot read JPEG pictures: veldor-pictures.so not found"* && ! -e "$work/no-module.gro" ]] ||
  fail "a JPEG without the decoders' module: status $status, '$err'"
run --convert "$files/FROG.GRO" "$work/no-module.png" || fail "a GROB to a PNG needs the decoders' module"
mv "$work/module-away" "$module"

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
    [[ "$(field Recommends)" == *ckermit* && "$(field Recommends)" == *xfonts-base* && "$(field Recommends)" == *man-db* ]] ||
      fail "recommends: $(field Recommends)"
    [[ "$(field Depends)" == *libsdl2-2.0-0* && "$(field Depends)" == *libc6* && "$(field Depends)" == *libfreetype6* &&
       "$(field Depends)" == *libjpeg62-turbo* && "$(field Depends)" == *libtiff6* ]] ||
      fail "the shared libraries are not in Depends: $(field Depends)"
    [[ -n "$(field Description | sed -n 2p)" ]] || fail "no long description"
    contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
    for path in ./usr/bin/veldor ./usr/libexec/veldor/veldor-editor ./usr/libexec/veldor/veldor-pictures.so ./usr/share/applications/veldor.desktop ./usr/share/man/man1/veldor.1.gz \
                ./usr/share/icons/hicolor/48x48/apps/veldor.png ./usr/share/icons/hicolor/128x128/apps/veldor.png \
                ./usr/share/doc/veldor/copyright ./usr/share/doc/veldor/changelog.gz \
                ./usr/share/mime/packages/veldor.xml ./usr/share/thumbnailers/veldor.thumbnailer; do
      grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
    done
    # The MIME and desktop databases are Debian's triggers' work: no maintainer script.
    scripts="$(dpkg-deb -I "$deb" | awk '$NF ~ /^(preinst|postinst|prerm|postrm|triggers)$/ {print $NF}')"
    [[ -z "$scripts" ]] || fail "the package has maintainer scripts: $scripts"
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
