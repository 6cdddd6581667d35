#!/usr/bin/env bash
# Resident memory of the program waiting in the tray, on a 1920x1080 and a 3840x2160 X
# server: idle after start, and idle again after a number of captures, every other one
# cancelled (Print, Esc) and the rest kept and then dropped (Print, Enter: the whole
# screen is captured and shown with its thumbnail; Discard; Esc hides the window). The
# aim: on the 4K screen, before and after the captures, at most the 1080p idle figure
# plus 8 MB, as frame-sized buffers should live only while an overlay is open.
# Usage: bench/tray-memory.sh [build-dir] [captures]     (default: build, 30)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
CAPTURES="${2:-30}"
CAPYRA="$BUILD/capyra"
[ -x "$CAPYRA" ] || { echo "build capyra first (cmake --build $BUILD --target capyra)" >&2; exit 1; }

WAIT_POLL=0.01
source tests/e2e/lib.sh
resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# Waits until the resident size holds still for a second (freed memory settles).
settled_kb() {
  local pid=$1 last=-1 now
  for _ in $(seq 20); do
    now=$(resident_kb "$pid")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.5
  done
  echo "$now"
}

measure() {  # measure WIDTHxHEIGHT -> prints "idle after"
  local size=$1 run="$WORK/$1"
  mkdir -p "$run"
  # This runs in a subshell of its own: whatever ends it also ends its X server and program.
  trap 'kill "${PIDS[@]}" 2>/dev/null || true' EXIT
  private_home "$run"
  start_xvfb "$size" "$run"
  local xpid=$XVFB_PID display=$XVFB_DISPLAY
  env DISPLAY="$display" "$CAPYRA" /tray >"$run/app.log" 2>&1 &
  local app=$!
  PIDS+=("$app")
  wait_for 20 "program start" grep -q '^capyra-trace ready' "$run/app.log"
  local idle after
  idle=$(settled_kb "$app")
  for ((i = 1; i <= CAPTURES; i++)); do
    local before
    before=$(grep -c '^capyra-trace first-frame' "$run/app.log" || true)
    DISPLAY="$display" xdotool key Print
    wait_for 10 "overlay $i" sh -c "[ \$(grep -c '^capyra-trace first-frame' '$run/app.log') -gt $before ]"
    if ((i % 2)); then
      DISPLAY="$display" xdotool key Escape
    else
      DISPLAY="$display" xdotool key Return
    fi
    wait_for 10 "overlay $i closing" env DISPLAY="$display" sh -c "! xdotool search --onlyvisible --name '^Screen capture overlay\$'"
    if ((i % 2 == 0)); then
      wait_for 10 "capture $i shown" env DISPLAY="$display" xdotool search --onlyvisible --name '^Thumbnail$'
      wait_for 10 "main window $i shown" env DISPLAY="$display" xdotool search --onlyvisible --name '^Capyra$'
      local main
      main=$(DISPLAY="$display" xdotool search --onlyvisible --name '^Capyra$' | head -n 1)
      DISPLAY="$display" xdotool windowactivate --sync "$main" 2>/dev/null || DISPLAY="$display" xdotool windowfocus --sync "$main"
      DISPLAY="$display" xdotool key alt+r
      wait_for 10 "capture $i discarded" env DISPLAY="$display" sh -c "! xdotool search --onlyvisible --name '^Thumbnail\$'"
      DISPLAY="$display" xdotool key Escape
      wait_for 10 "main window $i hidden" env DISPLAY="$display" sh -c "! xdotool search --onlyvisible --name '^Capyra\$'"
    fi
  done
  after=$(settled_kb "$app")
  kill "$app" "$xpid" 2>/dev/null || true
  echo "$idle $after"
}

read -r small_idle small_after < <(measure 1920x1080)
read -r big_idle big_after < <(measure 3840x2160)
bound=$((small_idle + 8 * 1024))
printf "1920x1080: idle %d MB, after %d captures %d MB\n" $((small_idle / 1024)) "$CAPTURES" $((small_after / 1024))
printf "3840x2160: idle %d MB, after %d captures %d MB\n" $((big_idle / 1024)) "$CAPTURES" $((big_after / 1024))
verdict=held
[ "$big_idle" -le "$bound" ] && [ "$big_after" -le "$bound" ] || verdict="not held"
printf "bound (1080p idle + 8 MB): %d MB -> %s\n" $((bound / 1024)) "$verdict"
