#!/usr/bin/env bash
# A whole 3840x2160 screen from the hot key to a complete PNG file on the desktop, with
# "Save to desktop without asking" (Enter is pressed as soon as the overlay shows, so the
# overlay's own time counts), against scrot writing a PNG of the same screen.
# Usage: bench/capture-to-file.sh [build-dir] [rounds]     (default: build, 5 rounds)
# Prints every round and the median ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
ROUNDS="${2:-5}"
CAPYRA="$BUILD/capyra"
[ -x "$CAPYRA" ] || { echo "build capyra first (cmake --build $BUILD --target capyra)" >&2; exit 1; }
command -v scrot >/dev/null || { echo "scrot is missing (bash scripts/deps.sh test)" >&2; exit 1; }

WAIT_POLL=0.01
source tests/e2e/lib.sh
mkdir -p "$HOME/Desktop" "$HOME/Documents" "$XDG_CONFIG_HOME/Capyra"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_xvfb 3840x2160 "$WORK"
export DISPLAY="$XVFB_DISPLAY"
# The shared 4K desktop picture when there is one, else a busy generated one.
picture=../shared/data/desktop-3840x2160.png
[ -f "$picture" ] || { convert -size 3840x2160 plasma:fractal "$WORK/desktop.png" && picture="$WORK/desktop.png"; }
# display sets the root window but reports failure when it ends.
display -window root "$picture" || true

printf '[Software\\Capyra]\nAfterCaptureSel=1\nFormatSel=0\n' >"$WORK/config/Capyra/registry.ini"
start_capyra /tray
wait_for 20 "program start" grep -q '^capyra-trace ready' "$WORK/app.log"

: >"$WORK/times"
for ((i = 1; i <= ROUNDS; i++)); do
  file="$HOME/Desktop/Capyra capture.png"
  [ "$i" -gt 1 ] && file="$HOME/Desktop/Capyra capture_$i.png"
  sleep 0.5
  t0="$(now_ms)"
  xdotool key Print
  wait_for 10 "overlay $i" overlay_open
  t1="$(now_ms)"
  xdotool key Return
  wait_for 30 "file $i" test -f "$file"
  t2="$(now_ms)"
  wait_for 10 "overlay $i closing" overlay_closed
  s0="$(now_ms)"
  scrot -o "$WORK/scrot.png"
  s1="$(now_ms)"
  echo "$((t2 - t0)) $((t2 - t1)) $((s1 - s0))" >>"$WORK/times"
done
awk '{ printf "round %d: hot key -> file %d ms (Enter -> file %d ms); scrot %d ms; ratio %.2f\n", NR, $1, $2, $3, $1 / $3
       print $1 / $3 > "/dev/stderr" }' "$WORK/times" 2>"$WORK/ratios"
median() { sort -n | sed -n "$(((ROUNDS + 1) / 2))p"; }
printf "median: hot key -> file %d ms, Enter -> file %d ms, scrot %d ms, ratio %.2f\n" \
  "$(awk '{print $1}' "$WORK/times" | median)" "$(awk '{print $2}' "$WORK/times" | median)" \
  "$(awk '{print $3}' "$WORK/times" | median)" "$(median <"$WORK/ratios")"
