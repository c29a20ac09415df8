#!/usr/bin/env bash
# Bytes on the wire per file byte for `veldor --send` of a 131 x 64 GROB of random pixels:
# socat joins two pseudo-terminals and logs what crosses each way, gkermit receives on the
# far side in binary mode with 94-byte packets, as the HP 48 does.
# Usage: bench/measure_send.sh [VELDOR_BINARY]   (default build-rel/veldor, else build/veldor)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${1:-}"
if [[ -z "$binary" ]]; then
  binary="$root/build-rel/veldor"
  [[ -x "$binary" ]] || binary="$root/build/veldor"
fi
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
python3 - "$work/RANDOM.GRO" <<'PY'
import random, sys
width, height = 131, 64
rng = random.Random(48)
digits = "".join("0123456789ABCDEF"[rng.randrange(16) if 4 * g < width - 3 else rng.randrange(8)]
                 if 4 * g < width else "0"
                 for _ in range(height) for g in range(((width + 3) // 4 + 1) // 2 * 2))
open(sys.argv[1], "wb").write(b"%%HP: T(1)A(R)F(.);\r\nGROB " + b"%d %d " % (width, height) + digits.encode())
PY
socat -r "$work/out.bin" -R "$work/in.bin" "pty,raw,echo=0,link=$work/ttyA" "pty,raw,echo=0,link=$work/ttyB" &
for _ in $(seq 100); do [[ -e "$work/ttyA" && -e "$work/ttyB" ]] && break; sleep 0.02; done
mkdir "$work/calculator"
(cd "$work/calculator" && exec gkermit -r -i -P -w -e 94 -q <"$work/ttyB" >"$work/ttyB") &
receiver=$!
sleep 0.2
start=$(date +%s.%N)
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" "$binary" --send "$work/RANDOM.GRO" --line "$work/ttyA"
end=$(date +%s.%N)
wait "$receiver"
cmp "$work/RANDOM.GRO" "$work/calculator/RANDOM"
file=$(stat -c %s "$work/RANDOM.GRO"); out=$(stat -c %s "$work/out.bin"); in=$(stat -c %s "$work/in.bin")
python3 -c "
f, o, i = $file, $out, $in
print(f'file {f} bytes; on the wire {o} to the calculator + {i} back = {o + i}; {(o + i) / f:.3f} per file byte')
print(f'transfer took {$end - $start:.2f} s on the pseudo-terminal (no line speed there)')"
