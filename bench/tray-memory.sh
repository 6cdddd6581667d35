#!/usr/bin/env bash
# Resident memory of the program waiting in the tray, on a 1920x1080 and a 3840x2160 X
# server: idle after start, and idle again after a number of captures (Print, Esc). The
# aim: on the 4K screen, before and after the captures, at most the 1080p idle figure
# plus 8 MB, as frame-sized buffers should live only while an overlay is open.
# Usage: bench/tray-memory.sh [build-dir] [captures]     (default: build, 30)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
CAPTURES="${2:-30}"
CAPYRA="$BUILD/capyra"
[ -x "$CAPYRA" ] || { echo "build capyra first (cmake --build $BUILD --target capyra)" >&2; exit 1; }

WORK="$(mktemp -d /tmp/capyra-bench.XXXXXX)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
wait_for() {  # wait_for SECONDS MESSAGE COMMAND...
  local end=$((SECONDS + $1)) message="$2"
  shift 2
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out: $message" >&2; exit 1; }
    sleep 0.05
  done
}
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
  mkdir -p "$run/home" "$run/config" "$run/runtime"
  chmod 700 "$run/runtime"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$run/display" >"$run/xvfb.log" 2>&1 &
  local xpid=$!
  PIDS+=("$xpid")
  # This runs in a subshell of its own: whatever ends it also ends its X server and program.
  trap 'kill "${PIDS[@]}" 2>/dev/null || true' EXIT
  wait_for 10 "X server display" grep -q '[0-9]' "$run/display"
  local display=":$(head -n 1 "$run/display")"
  wait_for 10 "X server" env DISPLAY="$display" xdpyinfo
  env DISPLAY="$display" HOME="$run/home" XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    QT_QPA_PLATFORM=xcb CAPYRA_TRACE=1 "$CAPYRA" /tray >"$run/app.log" 2>&1 &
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
    DISPLAY="$display" xdotool key Escape
    wait_for 10 "overlay $i closing" env DISPLAY="$display" sh -c "! xdotool search --onlyvisible --name '^Screen capture overlay\$'"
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
