#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60),
# starting from the seeds in tests/fuzz/corpus. Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/install-deps.sh" fuzz
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDOR_FUZZ=ON \
  -DVELDOR_TESTS=OFF -DVELDOR_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" --target grob_fuzz settings_fuzz png_fuzz jpeg_fuzz gif_fuzz bmp_fuzz webp_fuzz tiff_fuzz netpbm_fuzz -j"$(nproc)"
for target in grob settings png jpeg gif bmp webp tiff netpbm; do
  work="$(mktemp -d)"
  cp "$root/tests/fuzz/corpus/$target"/* "$work/"
  echo "== fuzzing $target for ${seconds}s"
  status=0
  "$root/build-fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$root/build-fuzz/" "$work" >"$work.log" 2>&1 || status=$?
  grep -E 'DONE|^stat::|==[0-9]+==ERROR|SUMMARY|^Done|Test unit written' "$work.log" || true
  rm -rf "$work" "$work.log"
  if [[ $status -ne 0 ]]; then echo "fuzzing $target found a crash"; exit 1; fi
done
