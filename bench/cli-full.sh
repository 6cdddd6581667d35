#!/usr/bin/env bash
# The whole screen to a PNG file from the command line: `capyra --full -o` against scrot
# and maim on the same screen, from the process's start to the complete file, at
# 3840x2160 and 1920x1080 on the smooth and the photographic desktop pictures of
# ../shared/data. Median of 7 runs each, the tools taking turns; prints the times, the
# ratio to the faster peer (aim: at most 0.5) and the file sizes (aim: no larger than
# scrot's).
# Usage: bench/cli-full.sh [build-dir] [runs]     (default: build, 7)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
RUNS="${2:-7}"
CAPYRA="$BUILD/capyra"
DATA="../shared/data"
[ -x "$CAPYRA" ] || { echo "build capyra first" >&2; exit 1; }
for tool in scrot maim; do command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test)" >&2; exit 1; }; done

source tests/e2e/lib.sh
# ms COMMAND...: the command's wall time in milliseconds.
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

printf '%-28s %9s %9s %9s %7s   %11s %11s %11s\n' picture capyra scrot maim ratio "capyra B" "scrot B" "maim B"
for size in 3840x2160 1920x1080; do
  mkdir -p "$WORK/$size"
  start_xvfb "$size" "$WORK/$size"
  export DISPLAY="$XVFB_DISPLAY"
  for kind in desktop desktop-photo; do
    picture="$DATA/$kind-$size.png"
    [ -f "$picture" ] || { echo "missing $picture" >&2; exit 1; }
    picture_desktop "$picture" "${size%x*}" "${size#*x}"
    shown_pid="${PIDS[-1]}"
    : >"$WORK/capyra.ms"
    : >"$WORK/scrot.ms"
    : >"$WORK/maim.ms"
    for ((i = 0; i < RUNS; i++)); do
      rm -f "$WORK"/out-*.png
      ms "$CAPYRA" --full --no-pointer -o "$WORK/out-capyra.png" >>"$WORK/capyra.ms"
      ms scrot "$WORK/out-scrot.png" >>"$WORK/scrot.ms"
      ms maim --hidecursor "$WORK/out-maim.png" >>"$WORK/maim.ms"
    done
    c=$(median <"$WORK/capyra.ms") s=$(median <"$WORK/scrot.ms") m=$(median <"$WORK/maim.ms")
    awk -v p="$kind $size" -v c="$c" -v s="$s" -v m="$m" -v cb="$(stat -c %s "$WORK/out-capyra.png")" \
      -v sb="$(stat -c %s "$WORK/out-scrot.png")" -v mb="$(stat -c %s "$WORK/out-maim.png")" 'BEGIN {
        best = s < m ? s : m
        printf "%-28s %7d ms %7d ms %7d ms %7.2f   %11d %11d %11d\n", p, c, s, m, c / best, cb, sb, mb }'
    kill "$shown_pid" 2>/dev/null || true
    wait_for 10 "the picture did not go" sh -c "! xdotool search --onlyvisible --name '^desktop\$'"
  done
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
done
