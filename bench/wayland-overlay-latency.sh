#!/usr/bin/env bash
# The overlay's first frame on Wayland: `capyra --capture` handed to the program waiting in
# the tray on a 3840x2160 headless sway (pixman renderer), from just before the command
# starts to the program's "first-frame" mark (its first full frame committed to the
# compositor), against `grim -t ppm - > /dev/null` (the compositor's copy and a raw write)
# from its start to its end, the two taking turns. Esc closes each overlay. Prints each
# round and the medians with their ratio.
# Usage: bench/wayland-overlay-latency.sh [build-dir] [runs]     (default: build, 11)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
RUNS="${2:-11}"
CAPYRA="$(realpath "$BUILD/capyra")"
CAPYRA_HOLD_POINTER="$(realpath "$BUILD/capyra_hold_virtual_pointer")"
[ -x "$CAPYRA" ] && [ -x "$CAPYRA_HOLD_POINTER" ] || { echo "build capyra and capyra_hold_virtual_pointer first" >&2; exit 1; }
export CAPYRA_HOLD_POINTER
WAIT_POLL=0.01
source tests/e2e/lib.sh
source tests/wayland/lib.sh
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
W=3840 H=2160
convert -size "${W}x${H}" plasma:fractal -depth 8 "$WL_DIR/background.png"
start_sway "${W}x${H}" "$WL_DIR/background.png"
hold_input "$W" "$H"
start_capyra_tray

now_us() { python3 -c 'import time; print(time.monotonic_ns() // 1000)'; }
marks() { grep -c "^capyra-trace $1 " "$WORK/app.log" || true; }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
closes() { grep -c 'Click.wav' "$WORK/app.log" || true; }

: >"$WORK/capyra.ms"
: >"$WORK/grim.ms"
for ((i = 1; i <= RUNS; i++)); do
  frames=$(marks first-frame)
  closed=$(closes)
  t0=$(now_us)
  run_capyra --capture
  [ "$STATUS" -eq 0 ] || fail "capyra --capture: status $STATUS"
  more_frames() { [ "$(marks first-frame)" -gt "$frames" ]; }
  wait_for 20 "no first frame" more_frames
  t1=$(grep '^capyra-trace first-frame ' "$WORK/app.log" | tail -n 1 | awk '{print $3}')
  c=$(((t1 - t0) / 1000))
  as_wl_user wtype -k Escape
  closed_again() { [ "$(closes)" -gt "$closed" ]; }
  wait_for 10 "Esc did not close the overlay" closed_again
  sleep 0.5  # the overlay's memory goes back before the next round
  g0=$(date +%s%N)
  as_wl_user sh -c 'grim -t ppm - > /dev/null' || fail "grim failed"
  g=$((($(date +%s%N) - g0) / 1000000))
  echo "$c" >>"$WORK/capyra.ms"
  echo "$g" >>"$WORK/grim.ms"
  printf 'round %2d: overlay-first-frame/capyra %5d ms  overlay-first-frame/grim %5d ms\n' "$i" "$c" "$g"
done
c=$(median <"$WORK/capyra.ms") g=$(median <"$WORK/grim.ms")
awk -v c="$c" -v g="$g" 'BEGIN {
  printf "median: overlay-first-frame/capyra %d ms, overlay-first-frame/grim %d ms; capyra / grim %.2f\n", c, g, c / g }'
