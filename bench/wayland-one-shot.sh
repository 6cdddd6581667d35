#!/usr/bin/env bash
# The one-shot picture on Wayland: `capyra --full` on a 3840x2160 headless sway (pixman
# renderer) against `grim -t ppm - > /dev/null` (the compositor's copy and nothing but a
# raw write), from the process's start to its end, the two taking turns. Prints each
# round and the medians: capyra writing a BMP (the cheapest encoding) and a PNG, grim, and
# the BMP's ratio to grim.
# Usage: bench/wayland-one-shot.sh [build-dir] [runs]     (default: build, 11)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
RUNS="${2:-11}"
CAPYRA="$(realpath "$BUILD/capyra")"
[ -x "$CAPYRA" ] || { echo "build capyra first" >&2; exit 1; }
WAIT_POLL=0.01
source tests/e2e/lib.sh
source tests/wayland/lib.sh
need sway swaybg grim swaymsg
wl_prepare
convert -size 3840x2160 plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway 3840x2160 "$WL_DIR/background.png"

# ms COMMAND...: the command's wall time in milliseconds, as the compositor's user.
ms() {
  local t0 t1
  t0=$(date +%s%N)
  as_wl_user "$@" >/dev/null 2>&1 || fail "$* failed"
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

: >"$WORK/bmp.ms"
: >"$WORK/png.ms"
: >"$WORK/grim.ms"
for ((i = 1; i <= RUNS; i++)); do
  b=$(ms "$CAPYRA" --full --no-pointer -o "$WL_DIR/out.bmp")
  p=$(ms "$CAPYRA" --full --no-pointer -o "$WL_DIR/out.png")
  g=$(ms sh -c 'grim -t ppm - > /dev/null')
  echo "$b" >>"$WORK/bmp.ms"
  echo "$p" >>"$WORK/png.ms"
  echo "$g" >>"$WORK/grim.ms"
  printf 'round %2d: capyra bmp %5d ms  png %5d ms  grim ppm %5d ms\n' "$i" "$b" "$p" "$g"
done
b=$(median <"$WORK/bmp.ms") p=$(median <"$WORK/png.ms") g=$(median <"$WORK/grim.ms")
awk -v b="$b" -v p="$p" -v g="$g" 'BEGIN {
  printf "median: capyra bmp %d ms, capyra png %d ms, grim ppm %d ms; bmp / grim %.2f\n", b, p, g, b / g }'
