#!/usr/bin/env bash
# Builds the fuzz targets (bitmap readers, text drawing, font files, the settings file and
# the autostart and recent-files writers) with clang (libFuzzer, ASan, UBSan) into
# build-fuzz/, writes the generated starting corpus, replays it and the corpus kept in
# tests/fuzz/corpus/ through every target, then fuzzes each target for a bounded time,
# starting from both.
#   tests/fuzz/run.sh [seconds-per-target]   (default 20)
# Exits non-zero when a target crashes, leaks or times out; the input that did it is
# kept in build-fuzz/findings/. What the fuzzing finds stays in build-fuzz/work/ (see
# run-long.sh for keeping it in the repository).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
root=$PWD
out=$root/build-fuzz
kept=$root/tests/fuzz/corpus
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
while read -r target kind; do
  bin=$out/fuzz_$target
  work=$out/work/$kind
  mkdir -p "$work"
  starts=()
  for dir in "$corpus/$kind" "$kept/$kind"; do
    if [ -d "$dir" ]; then starts+=("$dir"); fi
  done
  log=$out/fuzz_$target.log
  # Replay: every starting file, generated or kept, must pass cleanly.
  if [ ${#starts[@]} -gt 0 ] && ! "$bin" -runs=0 "${starts[@]}" > "$log.replay" 2>&1; then
    echo "replay of the $kind corpus failed:"; tail -30 "$log.replay"; status=1; continue
  fi
  # New inputs go to the first folder only; the starting folders are read, not written.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$kind-" "$work" "${starts[@]}" > "$log" 2>&1; then
    result=clean
  else
    result=FAILED
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  feats=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  printf '%-10s %12s %10s %s\n' "$target" "$execs" "$feats" "$result"
  if [ "$result" = FAILED ]; then grep -A25 -E 'ERROR|runtime error|deadly signal' "$log" | head -40; fi
done < "$root/tests/fuzz/targets.txt"
exit $status
