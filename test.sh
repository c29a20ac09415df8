#!/usr/bin/env bash
# Installs what the tests need, builds Veldor twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds, the independent
# tests in parallel (each end-to-end case on an Xvfb of its own).
# Usage: ./test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"
# The end-to-end cases spend most of their time waiting on the window, so eight run at once
# whatever the cores; more would only load the machine (their timing checks feel it), as
# the longest case (a Kermit time-out, about 30 s) sets the end anyway.
test_jobs=8
"$root/scripts/install-deps.sh" test

cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-test" -j"$jobs"
echo "== tests: plain build"
ctest --test-dir "$root/build-test" --output-on-failure -j"$test_jobs"

cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELDOR_SANITIZE=ON -DVELDOR_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
echo "== tests: sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$test_jobs"
