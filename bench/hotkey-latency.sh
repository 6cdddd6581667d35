#!/usr/bin/env bash
# Hot key -> first overlay frame on a 3840x2160 X server, against what the server itself
# needs for one shared-memory grab and one full-screen image put (capyra_xlimit).
# Usage: bench/hotkey-latency.sh [build-dir] [presses]     (default: build, 9 presses)
# Prints every press and the median ratio; the aim is 1.0x. CAPYRA_BENCH_KEY=ctrl+Print
# measures the zoomed capture instead of Print; CAPYRA_BENCH_KEY=command measures
# `capyra --capture` handed to the running instance over the session bus (from the
# command's start); CAPYRA_BENCH_KEY=both alternates Print and the command and prints the
# ratio of their medians (aim: at most 1.5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
PRESSES="${2:-9}"
CAPYRA="$BUILD/capyra"
XLIMIT="$BUILD/capyra_xlimit"
[ -x "$CAPYRA" ] && [ -x "$XLIMIT" ] || { echo "build capyra and capyra_xlimit first (cmake --build $BUILD --target capyra capyra_xlimit)" >&2; exit 1; }

WAIT_POLL=0.01
source tests/e2e/lib.sh
# CAPYRA_BENCH_LOG=FILE keeps the program's trace for a closer look.
keep_trace() {
  [ -z "${CAPYRA_BENCH_LOG:-}" ] || cp "$WORK/app.log" "$CAPYRA_BENCH_LOG" 2>/dev/null || true
  cleanup
}
trap keep_trace EXIT
start_xvfb 3840x2160 "$WORK"
export DISPLAY="$XVFB_DISPLAY"
# A busy desktop picture, so the grab moves real pixels.
convert -size 3840x2160 plasma:fractal "$WORK/desktop.png" 2>/dev/null && display -window root "$WORK/desktop.png" || xsetroot -solid '#557799'

start_session_bus
start_capyra /tray
wait_for 20 "program start" grep -q '^capyra-trace ready' "$WORK/app.log"
# press KIND: the hot key, or the command line's request with its start written into the
# trace as the moment of the press (the same clock as the program's marks).
press() {
  if [ "$1" = command ]; then
    python3 -c 'import os, sys, time
with open(sys.argv[1], "a") as log: log.write("capyra-trace hotkey %d\n" % (time.monotonic_ns() // 1000))
os.execv(sys.argv[2], [sys.argv[2], "--capture"])' "$WORK/app.log" "$CAPYRA"
  else
    xdotool key "$1"
  fi
}

# Each press is paired with a measurement of the server's own limit taken right before
# it, so that a change in the machine's load shows in both halves of the ratio.
frames() { grep -c '^capyra-trace \(client-frame\|first-frame\)' "$WORK/app.log" || true; }
: >"$WORK/limits"
# CAPYRA_BENCH_IDLE=SECONDS waits that long before the first press (the program idle in
# the tray, as after a minute of other work).
for ((i = 1; i <= PRESSES; i++)); do
  if [ "$i" -eq 1 ] && [ "${CAPYRA_BENCH_IDLE:-0}" -gt 0 ]; then sleep "$CAPYRA_BENCH_IDLE"; fi
  "$XLIMIT" 3 | awk '{print $2}' >>"$WORK/limits"
  sleep 0.3
  before="$(frames)"
  kind="${CAPYRA_BENCH_KEY:-Print}"
  [ "$kind" = both ] && { [ $((i % 2)) -eq 1 ] && kind=Print || kind=command; }
  echo "$kind" >>"$WORK/kinds"
  press "$kind"
  wait_for 10 "overlay $i" sh -c "[ \$(grep -c '^capyra-trace \\(client-frame\\|first-frame\\)' '$WORK/app.log') -gt $before ]"
  sleep 0.3
  xdotool key Escape
  wait_for 10 "overlay $i closing" overlay_closed
  sleep 0.5
done

echo "frame clock: $(grep '^capyra-trace frame-clock' "$WORK/app.log" | head -n 1 | awk '{print $3}')"
# Per press: the first frame, the frozen pixels in the program, and the overlay's own
# frame (when the X server showed the first one; otherwise the same as the first).
awk '
  $1 == "capyra-trace" && $2 == "hotkey" { hk = $3; first = 0; grab = 0 }
  $1 == "capyra-trace" && $2 == "first-frame" && hk { first = $3 }
  $1 == "capyra-trace" && $2 == "grab" && hk { grab = $3 }
  $1 == "capyra-trace" && ($2 == "client-frame" || ($2 == "first-frame" && grab)) && hk && first {
    printf "%.3f %.3f %.3f\n", (first - hk) / 1000, (grab - hk) / 1000, ($3 - hk) / 1000
    hk = 0
  }' "$WORK/app.log" >"$WORK/latencies"
n="$(wc -l <"$WORK/latencies")"
[ "$n" -eq "$PRESSES" ] || { echo "measured $n of $PRESSES presses" >&2; exit 1; }
paste "$WORK/latencies" "$WORK/limits" | awk '{
  printf "press %d: first frame %.1f ms (pixels in the program at %.1f, own frame at %.1f); X limit %.1f ms; ratio %.2f\n", NR, $1, $2, $3, $4, $1 / $4
  print $1 / $4 > "/dev/stderr" }' 2>"$WORK/ratios"
median() { sort -n | sed -n "$(((n + 1) / 2))p"; }
printf "median: hot key -> first frame %.1f ms, X limit %.1f ms, ratio %.2f (aim 1.0)\n" \
  "$(awk '{print $1}' "$WORK/latencies" | median)" "$(median <"$WORK/limits")" "$(median <"$WORK/ratios")"
if [ "${CAPYRA_BENCH_KEY:-}" = both ]; then
  paste "$WORK/kinds" "$WORK/latencies" | awk '$1 == "Print" {print $2}' >"$WORK/keyed"
  paste "$WORK/kinds" "$WORK/latencies" | awk '$1 == "command" {print $2}' >"$WORK/commanded"
  mid() { sort -n "$1" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
  awk -v k="$(mid "$WORK/keyed")" -v c="$(mid "$WORK/commanded")" \
    'BEGIN { printf "median: Print %.1f ms, capyra --capture %.1f ms, ratio %.2f (aim at most 1.5)\n", k, c, c / k }'
fi
