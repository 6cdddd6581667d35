#!/usr/bin/env bash
# Processor time of the whole desktop while the thumbnail of a full-screen capture rests
# beside the main window, with a compositing manager (xcompmgr), at 1920x1080 and 3840x2160:
#   active    the main window has the focus and the thumbnail breathes: the program, the
#             X server and the compositing manager, each and together, in % of one core
#             over 10 s (aim: together at most 15 % at 1080p and 30 % at 4K);
#   inactive  another window has the focus: the program's ticks over 10 s (aim: 0, at most
#             1) and how often it woke up (voluntary context switches; aim: a handful);
#   frame     one drawn frame against OpenCV's cubic perspective warp of the same frame
#             (capyra_bench thumb_frame and thumb_frame_4k, run before the X server
#             starts): capyra's time in ms and the ratio of the medians and of the fastest
#             of 5 repetitions (aim: at most 0.12), against OpenCV on all cores as it comes
#             and held to one thread, as the form draws.
# Figures from /proc (user + system ticks).
# Usage: bench/thumb-idle-cpu.sh [build-dir]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
export CAPYRA="$build/capyra"
[ -x "$CAPYRA" ] || { echo "build capyra first" >&2; exit 1; }

if [ "${2:-}" != "--one" ]; then
  printf '%-10s %9s %9s %9s %9s   %15s %14s   %9s %12s %12s\n' screen program xserver compmgr desktop "inactive ticks" \
    "inactive wakes" "frame ms" "frame ratio" "one thread"
  for size in 1920x1080 3840x2160; do bash "$0" "$build" --one "$size"; done
  exit 0
fi

SCREEN_SIZE="$3"
frame_ms=- frame_ratio=- frame_ratio1=-
if [ -x "$build/capyra_bench" ]; then
  op=thumb_frame
  [ "$SCREEN_SIZE" = 3840x2160 ] && op=thumb_frame_4k
  "$build/capyra_bench" --benchmark_filter="^$op/" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_format=json >"/tmp/thumb-frame-$$.json" 2>/dev/null
  read -r frame_ms frame_ratio frame_ratio1 < <(python3 scripts/bench-ratios.py "/tmp/thumb-frame-$$.json" |
    awk -v op="$op" '$1 == op && $2 == "opencv" {ms = $3 / 1000; all = $5 "/" $6}
      $1 == op && $2 == "opencv1" {one = $5 "/" $6}
      END {printf "%.2f %s %s\n", ms, all, one == "" ? "-" : one}')
  rm -f "/tmp/thumb-frame-$$.json"
fi
source tests/e2e/lib.sh
mkdir -p "$HOME/Desktop" "$HOME/Documents"
start_x
XSERVER_PID="${PIDS[0]}"
start_compositor
busy_window 20 20 "Some Editor"
editor="$(xdotool search --onlyvisible --name '^Some Editor$' | head -n 1)"
start_capyra /Tray
wait_for 10 "the program did not start" grep -q 'capyra-trace ready' "$WORK/app.log"
xdotool mousemove 5 5
xdotool key Print
wait_for 5 "no overlay" overlay_open
xdotool key Return
wait_for 5 "the overlay did not close" overlay_closed
wait_for 5 "no thumbnail" thumb_shown
wait_for 5 "the main window did not get the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = Capyra ]"
sleep 2  # the flight is over

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)

a0=$(ticks "$APP_PID") x0=$(ticks "$XSERVER_PID") c0=$(ticks "$COMP_PID") s0=$(date +%s.%N)
sleep 10
a1=$(ticks "$APP_PID") x1=$(ticks "$XSERVER_PID") c1=$(ticks "$COMP_PID") s1=$(date +%s.%N)

xdotool windowfocus "$editor"
wait_for 5 "the editor did not take the focus" sh -c "[ \"\$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = 'Some Editor' ]"
sleep 2  # the last frames reach the screen
i0=$(ticks "$APP_PID") w0=$(wakes "$APP_PID")
sleep 10
i1=$(ticks "$APP_PID") w1=$(wakes "$APP_PID")

awk -v s="$SCREEN_SIZE" -v hz="$hz" -v d="$(echo "$s1 - $s0" | bc)" -v a=$((a1 - a0)) -v x=$((x1 - x0)) \
  -v c=$((c1 - c0)) -v it=$((i1 - i0)) -v iw=$((w1 - w0)) -v fm="$frame_ms" -v fr="$frame_ratio" -v f1="$frame_ratio1" 'BEGIN {
    f = 100 / hz / d
    printf "%-10s %8.1f%% %8.1f%% %8.1f%% %8.1f%%   %15d %14d   %9s %12s %12s\n", s, a * f, x * f, c * f, (a + x + c) * f, it, iw, fm, fr, f1 }'
