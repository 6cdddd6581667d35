#!/usr/bin/env bash
# Merges the inputs found by earlier fuzzing (build-fuzz/work/<kind>/) into the corpus kept
# in the repository (tests/fuzz/corpus/<kind>/): only inputs that reach code the kept
# files do not are added, under libFuzzer's content-hash names.
#   tests/fuzz/grow-corpus.sh   (after tests/fuzz/run.sh or run-long.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=$root/build-fuzz
kept=$root/tests/fuzz/corpus
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
while read -r target kind; do
  work=$out/work/$kind
  if [ ! -x "$out/fuzz_$target" ] || [ ! -d "$work" ]; then continue; fi
  mkdir -p "$kept/$kind"
  before=$(ls "$kept/$kind" | wc -l)
  # Kept files stay small: large inputs rarely add coverage that small ones cannot.
  "$out/fuzz_$target" -merge=1 -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$kept/$kind" "$work" \
    > "$out/merge_$target.log" 2>&1 || { echo "merge of $kind failed:"; tail -20 "$out/merge_$target.log"; exit 1; }
  after=$(ls "$kept/$kind" | wc -l)
  printf '%-10s %5d kept files (+%d), %s\n' "$target" "$after" $((after - before)) "$(du -sh "$kept/$kind" | cut -f1)"
done < "$root/tests/fuzz/targets.txt"
