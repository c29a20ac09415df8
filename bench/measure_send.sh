#!/usr/bin/env bash
# `veldor --send` of a 131 x 64 GROB of random pixels beside C-Kermit sending the same file
# by hand with the same settings, by turns: socat joins two pseudo-terminals (and logs what
# crosses each way), gkermit receives on the far side in binary mode with 94-byte packets,
# as the HP 48 does. Prints the bytes on the wire per file byte, each pair of wall times and
# their ratio, and the medians.
# Usage: bench/measure_send.sh [VELDOR_BINARY] [RUNS]   (default build-rel/veldor, else build/veldor; 9 runs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="${1:-}"
runs="${2:-9}"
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

# One send by the given program over a fresh pair of pseudo-terminals; prints its wall time
# in seconds and leaves the wire logs in $work/out.bin and $work/in.bin.
send_once() {
  local who="$1"
  rm -rf "$work/calculator" "$work/ttyA" "$work/ttyB"
  socat -r "$work/out.bin" -R "$work/in.bin" "pty,raw,echo=0,link=$work/ttyA" "pty,raw,echo=0,link=$work/ttyB" &
  local joiner=$!
  for _ in $(seq 100); do [[ -e "$work/ttyA" && -e "$work/ttyB" ]] && break; sleep 0.02; done
  mkdir "$work/calculator"
  (cd "$work/calculator" && exec gkermit -r -i -P -w -e 94 -q <"$work/ttyB" >"$work/ttyB") &
  local receiver=$!
  sleep 0.2
  local start end
  start=$(date +%s.%N)
  if [[ "$who" == veldor ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work" "$binary" --send "$work/RANDOM.GRO" --line "$work/ttyA" >/dev/null
  else
    # The settings veldor gives C-Kermit, typed by hand.
    kermit -Y -H -C "set exit warning off, set modem type none, set carrier-watch off, set line $work/ttyA, \
set speed 9600, set flow none, set parity none, set transfer mode manual, set file type binary, \
set transfer display crt, set send timeout 4 fixed, set retry-limit 4, \
send /as-name:RANDOM $work/RANDOM.GRO, if fail exit 1, exit 0" </dev/null >/dev/null
  fi
  end=$(date +%s.%N)
  wait "$receiver"
  kill "$joiner" 2>/dev/null || true
  wait "$joiner" 2>/dev/null || true
  cmp "$work/RANDOM.GRO" "$work/calculator/RANDOM"
  python3 -c "print(f'{$end - $start:.4f}')"
}

veldor_times=() kermit_times=()
for i in $(seq "$runs"); do
  veldor_times+=("$(send_once veldor)")
  if ((i == 1)); then
    file=$(stat -c %s "$work/RANDOM.GRO"); out=$(stat -c %s "$work/out.bin"); in=$(stat -c %s "$work/in.bin")
    python3 -c "f, o, i = $file, $out, $in
print(f'file {f} bytes; on the wire {o} to the calculator + {i} back = {o + i}; {(o + i) / f:.3f} per file byte')"
  fi
  kermit_times+=("$(send_once kermit)")
done
python3 - "${veldor_times[*]}" "${kermit_times[*]}" <<'PY'
import statistics, sys
v = [float(t) for t in sys.argv[1].split()]
k = [float(t) for t in sys.argv[2].split()]
print(f"{'run':>4} {'veldor s':>9} {'kermit s':>9} {'ratio':>6}")
for n, (a, b) in enumerate(zip(v, k), 1):
    print(f"{n:4} {a:9.3f} {b:9.3f} {a / b:6.3f}")
print(f"median {statistics.median(v):.3f} s beside C-Kermit's {statistics.median(k):.3f} s: "
      f"{statistics.median(v) / statistics.median(k):.3f}; the worst run {max(a / b for a, b in zip(v, k)):.3f} "
      f"(target <= 1.02 every run)")
PY
