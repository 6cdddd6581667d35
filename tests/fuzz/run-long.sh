#!/usr/bin/env bash
# Fuzzes every target for longer (default 15 minutes each); the corpus grows in
# build-fuzz/work/ and is kept between runs.
#   tests/fuzz/run-long.sh [seconds-per-target] [--grow]
# With --grow, the inputs of build-fuzz/work/ that reach code the kept corpus does not are
# then merged into tests/fuzz/corpus/<kind>/ (libFuzzer's -merge=1), to be committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=900
grow=0
for arg in "$@"; do
  case $arg in
    --grow) grow=1 ;;
    *) seconds=$arg ;;
  esac
done
status=0
bash tests/fuzz/run.sh "$seconds" || status=$?
if [ $grow = 1 ]; then
  bash tests/fuzz/grow-corpus.sh
fi
exit $status
