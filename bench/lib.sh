# Shared set-up of the benchmark scripts that drive the program on a private X server:
# a scratch folder, processes ended on exit, bounded waits. Source it after `set -euo
# pipefail`.
WORK="$(mktemp -d /tmp/capyra-bench.XXXXXX)"
PIDS=()
bench_cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap bench_cleanup EXIT

# wait_for SECONDS MESSAGE COMMAND...: polls COMMAND every 10 ms; ends the script with
# MESSAGE when the time runs out.
wait_for() {
  local end=$((SECONDS + $1)) message="$2"
  shift 2
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || { echo "timed out: $message" >&2; exit 1; }
    sleep 0.01
  done
}

# private_home FOLDER: makes FOLDER the home, configuration and runtime folder of what
# runs next, so that no real profile is touched.
private_home() {
  mkdir -p "$1/home" "$1/config" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/runtime"
  export QT_QPA_PLATFORM=xcb CAPYRA_TRACE=1
}

# start_xvfb WIDTHxHEIGHT FOLDER: starts an X server of that size (its files in FOLDER)
# and sets XVFB_DISPLAY and XVFB_PID.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$2/display" >"$2/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  wait_for 10 "X server display" grep -q '[0-9]' "$2/display"
  XVFB_DISPLAY=":$(head -n 1 "$2/display")"
  wait_for 10 "X server" env DISPLAY="$XVFB_DISPLAY" xdpyinfo
}
