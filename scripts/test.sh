#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Release build
# (unit, desktop and fuzz-replay tests), then the unit and desktop tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the threaded tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)

echo "== Release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCAPYRA_WITH_APP=ON -DCAPYRA_WITH_TESTS=ON -DCAPYRA_WITH_BENCH=ON \
  -DCAPYRA_SANITIZE=OFF -DCAPYRA_TSAN=OFF > /dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAPYRA_SANITIZE=ON \
  -DCAPYRA_WITH_APP=ON -DCAPYRA_WITH_TESTS=ON -DCAPYRA_WITH_BENCH=OFF > /dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L unit
# The desktop tests against the sanitizer build's program: a report fails the test (see
# tests/e2e/lib.sh); third-party leaks are suppressed by name in scripts/lsan-suppressions.txt;
# the waits' bounds are tripled for the slower program.
E2E_TIME_SCALE=3 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L e2e

if [ -f scripts/test-tsan.sh ]; then
  echo "== ThreadSanitizer build"
  bash scripts/test-tsan.sh
fi
