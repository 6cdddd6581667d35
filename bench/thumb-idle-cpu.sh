#!/usr/bin/env bash
# CPU time the whole program uses while the thumbnail of a full-screen capture rests and
# breathes beside the main window: 10 s on a 1920x1080 Xvfb with a compositing manager,
# read from /proc (user + system ticks of the process). The aim is below 5 % of one core.
# Usage: bench/thumb-idle-cpu.sh [build-dir]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
export CAPYRA="${1:-build}/capyra"
[ -x "$CAPYRA" ] || { echo "build capyra first" >&2; exit 1; }
SCREEN_SIZE=1920x1080
source tests/e2e/lib.sh
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
start_compositor
start_capyra /Tray
wait_for 10 "the program did not start" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool key Print
wait_for 5 "no overlay" overlay_open
xdotool key Return
wait_for 5 "the overlay did not close" overlay_closed
wait_for 5 "no thumbnail" xdotool search --onlyvisible --name '^Thumbnail$'
sleep 2  # the flight is over

cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
t0=$(cpu_ticks)
s0=$(date +%s.%N)
sleep 10
t1=$(cpu_ticks)
s1=$(date +%s.%N)
awk -v t=$((t1 - t0)) -v hz="$hz" -v a="$s0" -v b="$s1" \
  'BEGIN { p = 100 * t / hz / (b - a); printf "thumbnail at rest: %.1f %% of one core over %.1f s (aim: below 5 %%)\n", p, b - a }'
