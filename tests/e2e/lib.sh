# Shared set-up of the desktop tests: a private X server, a private home, bounded waits.
# Source it with CAPYRA (the program) set. Every test gets a display number of its own,
# picked by the X server among the free ones, so tests can run side by side.
set -euo pipefail

: "${CAPYRA:?path of the capyra program}"
SCREEN_SIZE="${SCREEN_SIZE:-1024x768}"

WORK="$(mktemp -d /tmp/capyra-e2e.XXXXXX)"
mkdir -p "$WORK/home" "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
export CAPYRA_TRACE=1

PIDS=()
APP_PID=""

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/app.log" ]; then
    echo "--- program output:" >&2
    cat "$WORK/app.log" >&2
  fi
  exit 1
}

cleanup() {
  local pid
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    pid="${PIDS[$i]}"
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# wait_for SECONDS MESSAGE COMMAND...: polls COMMAND every 0.1 s; fails with MESSAGE.
wait_for() {
  local seconds="$1" message="$2"
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || fail "timed out after ${seconds}s: $message"
    sleep 0.1
  done
}

# wait_for_quietly SECONDS COMMAND...: like wait_for, but returns 1 instead of failing.
wait_for_quietly() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

start_x() {
  Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  wait_for 10 "the X server did not report its display" grep -q '[0-9]' "$WORK/display"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  wait_for 10 "X server $DISPLAY did not start" xdpyinfo
  xsetroot -solid "${DESKTOP_COLOR:-#88aa55}"
}

start_capyra() {
  "$CAPYRA" "$@" >>"$WORK/app.log" 2>&1 &
  APP_PID=$!
  PIDS+=("$APP_PID")
}

# pixel X Y: prints "R G B" (0-255) of the screen as shown.
pixel() {
  import -window root -depth 8 -crop "1x1+$1+$2" txt:- | tail -n 1 |
    sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d\n", $1, $2, $3}'
}

# pixel_near X Y R G B: whether the pixel is within 3 of the colour in every channel.
pixel_near() {
  local got
  got="$(pixel "$1" "$2")"
  set -- $got "$3" "$4" "$5"
  local d1=$(($1 - $4)) d2=$(($2 - $5)) d3=$(($3 - $6))
  [ "${d1#-}" -le 3 ] && [ "${d2#-}" -le 3 ] && [ "${d3#-}" -le 3 ]
}

# area_differs X Y SIZE R G B: whether any pixel of the SIZE x SIZE square centred on
# (X, Y) is more than 3 away from the colour in some channel.
area_differs() {
  local half=$(($3 / 2))
  import -window root -depth 8 -crop "$3x$3+$(($1 - half))+$(($2 - half))" txt:- | tail -n +2 |
    sed -E 's/.*: \(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' |
    awk -v r="$4" -v g="$5" -v b="$6" 'function d(x, y) { return x > y ? x - y : y - x }
      { if (d(int($1), r) > 3 || d(int($2), g) > 3 || d(int($3), b) > 3) found = 1 }
      END { exit found ? 0 : 1 }'
}

expect_pixel() {
  local x="$1" y="$2" r="$3" g="$4" b="$5" what="$6"
  wait_for 5 "$what: pixel ($x,$y) is $(pixel "$x" "$y"), expected about $r $g $b" pixel_near "$x" "$y" "$r" "$g" "$b"
}

overlay_open() { xdotool search --onlyvisible --name '^Screen capture overlay$' >/dev/null 2>&1; }
overlay_closed() { ! overlay_open; }
trace_count() { grep -c "^capyra-trace $1 " "$WORK/app.log" || true; }
app_running() { kill -0 "$APP_PID" 2>/dev/null; }
app_exited() { ! app_running; }

# The normal-view tint (premultiplied alpha 87, R 9, G 34, B 54) over a colour.
tinted() {
  local r="$1" g="$2" b="$3"
  echo $((9 + r * 168 / 255)) $((34 + g * 168 / 255)) $((54 + b * 168 / 255))
}

# The main window, when it is shown.
main_window() { xdotool search --onlyvisible --name '^Capyra$' | head -n 1; }
main_window_visible() { [ -n "$(main_window 2>/dev/null)" ]; }
main_window_hidden() { ! main_window_visible; }

# clipboard_has TYPE: the clipboard offers TYPE.
clipboard_has() {
  xclip -selection clipboard -t TARGETS -o >"$WORK/targets" 2>/dev/null && grep -qx "$1" "$WORK/targets"
}

# geometry WINDOW: "left top width height" on the screen; centre WINDOW: "x y".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
centre() { read -r x y w h <<<"$(geometry "$1")"; echo $((x + w / 2)) $((y + h / 2)); }

# drag_path X Y X Y ...: moves the held pointer through the points in small steps, so
# the overlay's worker samples the way as a hand would draw it.
drag_path() {
  local x0="$1" y0="$2"
  shift 2
  while [ "$#" -ge 2 ]; do
    local x1="$1" y1="$2" i
    shift 2
    for i in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove $((x0 + (x1 - x0) * i / 10)) $((y0 + (y1 - y0) * i / 10))
      sleep 0.02
    done
    x0="$x1"
    y0="$y1"
  done
}
