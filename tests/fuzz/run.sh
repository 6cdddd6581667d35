#!/usr/bin/env bash
# Builds the fuzz targets (bitmap readers, text drawing, font files) with clang (libFuzzer, ASan, UBSan) into build-fuzz/,
# writes the starting corpus, replays it through every target, then fuzzes each target
# for a bounded time.
#   tests/fuzz/run.sh [seconds-per-target]   (default 20)
# Exits non-zero when a target crashes, leaks or times out; the input that did it is
# kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
root=$PWD
out=$root/build-fuzz
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S tests/fuzz -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$out" -j"$jobs" > "$out/build.log" 2>&1 || { tail -40 "$out/build.log"; exit 1; }

corpus=$out/corpus
rm -rf "$corpus"
"$out/capyra_fuzz_corpus" "$corpus"

export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$out/findings"
status=0
printf '%-10s %12s %10s %s\n' target executions features result
for pair in Bmp:bmp PackedDib:dib Png:png Tga:tga Text:text FontFile:font; do
  target=${pair%%:*}
  kind=${pair##*:}
  bin=$out/fuzz_$target
  work=$out/work/$kind
  mkdir -p "$work"
  cp -n "$corpus/$kind"/* "$work"/ 2>/dev/null || true
  log=$out/fuzz_$target.log
  # Replay: every starting file must pass cleanly.
  if ! "$bin" -runs=0 "$corpus/$kind" > "$log.replay" 2>&1; then
    echo "replay of the $kind corpus failed:"; tail -30 "$log.replay"; status=1; continue
  fi
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$kind-" "$work" > "$log" 2>&1; then
    result=clean
  else
    result=FAILED
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  feats=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  printf '%-10s %12s %10s %s\n' "$target" "$execs" "$feats" "$result"
  if [ "$result" = FAILED ]; then grep -A25 -E 'ERROR|runtime error|deadly signal' "$log" | head -40; fi
done
exit $status
