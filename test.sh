#!/usr/bin/env bash
# Installs what the tests need, builds Veldor twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds, the independent
# tests in parallel (each end-to-end case on an Xvfb of its own). The two builds run side by
# side, while the packages only the tests need are still being installed, and so do their
# tests.
# Usage: ./test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc)"
# The end-to-end cases spend most of their time waiting on the window, so eight run at once
# in the plain build whatever the cores; more would only load the machine (their timing checks
# feel it). The sanitizer build's unit tests are slower and want the CPU: twelve at once there
# where the cores allow.
plain_test_jobs=8
asan_test_jobs=$((jobs >= 12 ? 12 : 8))
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# What the builds need first; the program's run-time packages and the test tools (Xvfb,
# xdotool, ImageMagick, lintian, ...) install meanwhile.
"$root/scripts/install-deps.sh" build
built_deps=$SECONDS
"$root/scripts/install-deps.sh" test >"$logs/deps" 2>&1 &
deps=$!

# Runs a build's tests into a log. An end-to-end case that fails among the others is run once
# more, alone in its build (a real window's timing suffers on a loaded machine); one that
# passes then is named FLAKY below. A unit test's failure, or a second failure, fails the run.
run_tests() {
  local dir="$1" test_jobs="$2" failed
  if ctest --test-dir "$dir" --output-on-failure -j"$test_jobs"; then return 0; fi
  failed="$(sed -n 's/^[0-9]*://p' "$dir/Testing/Temporary/LastTestsFailed.log")"
  if [[ -z "$failed" ]] || grep -qv '^e2e\.' <<<"$failed"; then return 1; fi
  echo "== the failed end-to-end cases again, one at a time"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed || return 1
  echo "FLAKY (failed beside the others, passed alone): $(tr '\n' ' ' <<<"$failed")"
}

# Ninja where it is installed (install-deps.sh build installs it); a build folder made before
# with another generator keeps its own.
configure() {
  local dir="$1"; shift
  local generator=()
  if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
  cmake -S "$root" -B "$dir" "${generator[@]}" -DVELDOR_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >/dev/null
}

# A compiler warning fails the build, as in CI (which also builds a Release so, with the
# benchmarks, which no test runs).
configure "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELDOR_SANITIZE=ON
cmake --build "$root/build-test" -j"$jobs" >"$logs/build-test" 2>&1 &
plain=$!
cmake --build "$root/build-asan" -j"$jobs" >"$logs/build-asan" 2>&1 &
asan=$!
# Waits for a background step; on failure shows its log and fails the run.
finish() {
  local pid="$1" what="$2" log="$3"
  if ! wait "$pid"; then
    cat "$log"
    echo "== $what failed" >&2
    exit 1
  fi
}
finish "$plain" "the plain build" "$logs/build-test"
plain_built=$SECONDS
finish "$asan" "the sanitizer build" "$logs/build-asan"
asan_built=$SECONDS
finish "$deps" "installing the test packages" "$logs/deps"
cat "$logs/deps"
tests_start=$SECONDS

# The two builds' tests run side by side, each into its log, shown in turn.
run_tests "$root/build-test" "$plain_test_jobs" >"$logs/tests-plain" 2>&1 &
plain=$!
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  run_tests "$root/build-asan" "$asan_test_jobs"
) >"$logs/tests-asan" 2>&1 &
asan=$!
status=0
wait "$plain" || status=1
plain_tested=$SECONDS
wait "$asan" || status=$((status | 2))
asan_tested=$SECONDS
echo "== tests: plain build"
cat "$logs/tests-plain"
echo "== tests: sanitizer build"
cat "$logs/tests-asan"
echo "== seconds from the start: the builds' packages $built_deps, the plain build $plain_built," \
  "the sanitizer build $asan_built, the tests' packages $tests_start, the plain tests $plain_tested," \
  "the sanitizer tests $asan_tested"
if ((status & 1)); then echo "== the plain build's tests failed" >&2; fi
if ((status & 2)); then echo "== the sanitizer build's tests failed" >&2; fi
exit $((status != 0))
