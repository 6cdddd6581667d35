# Set-up of the Wayland desktop tests, sourced after tests/e2e/lib.sh: a headless
# compositor of the test's own with a runtime folder of its own. Compositors refuse to run
# as root (sway does), so under root the compositor, grim and the program run as an
# unprivileged user (WL_USER, made when missing); otherwise as the caller.
WL_USER="${WL_USER:-capyra-test}"

# need PROGRAM...: skips the test (status 77) when a program is not installed.
need() {
  local p
  for p in "$@"; do
    command -v "$p" >/dev/null || { echo "SKIP: $p is not installed"; exit 77; }
  done
}

# wl_prepare: the user, WL_DIR (its home and the pictures) and WL_RUNTIME (its 0700
# runtime folder, where the compositor's socket goes).
wl_prepare() {
  WL_DIR="$WORK/wl"
  WL_RUNTIME="$WORK/wl-runtime"
  mkdir -p "$WL_DIR" "$WL_RUNTIME"
  chmod 700 "$WL_RUNTIME"
  WL_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    id -u "$WL_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WL_USER" ||
      fail "cannot create the test user $WL_USER"
    chmod 711 "$WORK"  # the user reaches its folders, and no more
    chown "$WL_USER:" "$WL_DIR" "$WL_RUNTIME"
    WL_AS=(setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups)
  fi
}

# as_wl_user COMMAND...: COMMAND in the compositor's session, as its user.
as_wl_user() {
  "${WL_AS[@]}" env HOME="$WL_DIR" XDG_CONFIG_HOME="$WL_DIR/config" XDG_RUNTIME_DIR="$WL_RUNTIME" "$@"
}

# spawn_as_wl_user LOG COMMAND...: COMMAND in the background as as_wl_user runs it, its
# output in LOG; its pid joins PIDS (setpriv and env replace themselves with COMMAND, so
# that pid is COMMAND's own and the end of the test ends it).
spawn_as_wl_user() {
  local log="$1"
  shift
  "${WL_AS[@]}" env HOME="$WL_DIR" XDG_CONFIG_HOME="$WL_DIR/config" XDG_RUNTIME_DIR="$WL_RUNTIME" "$@" >"$log" 2>&1 &
  PIDS+=($!)
}

# wl_socket: the name of the Wayland socket in WL_RUNTIME, once there is one.
wl_socket() { find "$WL_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n 1 | grep .; }

# start_sway SIZE PICTURE: sway on one headless output HEADLESS-1 of SIZE (WxH) showing
# PICTURE (of that size) as its background; WAYLAND_DISPLAY and SWAYSOCK are set, and the
# background is on the screen when it returns.
start_sway() {
  printf 'output HEADLESS-1 resolution %s position 0 0 bg %s stretch\n' "$1" "$2" >"$WL_DIR/sway.config"
  spawn_as_wl_user "$WORK/sway.log" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$WL_DIR/sway.config"
  wait_for 10 "sway made no Wayland socket (log: $(tail -n 3 "$WORK/sway.log"))" wl_socket
  WAYLAND_DISPLAY="$(wl_socket)"
  wait_for 10 "sway made no IPC socket" sh -c "ls '$WL_RUNTIME'/sway-ipc.*.sock"
  SWAYSOCK="$(ls "$WL_RUNTIME"/sway-ipc.*.sock | head -n 1)"
  export WAYLAND_DISPLAY SWAYSOCK
  wait_for 10 "sway does not answer on its IPC socket" as_wl_user swaymsg -t get_outputs
  wait_for 10 "sway does not show the background $2" shows_picture "" "$2"
}

# start_blurred_sway W H: start_sway on W x H showing a blurred plasma picture, kept as
# $WORK/background.png and $WL_DIR/background.png (soft enough for loose comparisons of a
# swaying thumbnail).
start_blurred_sway() {
  convert -size "$1x$2" plasma:fractal -blur 0x3 -depth 8 "$WORK/background.png"
  cp "$WORK/background.png" "$WL_DIR/background.png"
  start_sway "$1x$2" "$WL_DIR/background.png"
}

# shows_picture GEOMETRY PICTURE: grim's picture of GEOMETRY ("X,Y WxH"; empty for all
# outputs) matches PICTURE.
shows_picture() {
  if [ -n "$1" ]; then
    as_wl_user grim -g "$1" -t png "$WL_DIR/showing.png" || return 1
  else
    as_wl_user grim -t png "$WL_DIR/showing.png" || return 1
  fi
  pictures_match "$WL_DIR/showing.png" "$2"
}

# pictures_match A B: the pictures have one size and every channel of every pixel is
# within one level (alpha left out); says where they differ on stderr.
pictures_match() {
  local sa sb
  sa="$(identify -format '%w %h' "$1")" && sb="$(identify -format '%w %h' "$2")" || return 1
  [ "$sa" = "$sb" ] || { echo "$1 is $sa, $2 is $sb" >&2; return 1; }
  convert "$1" -alpha off -depth 8 rgb:"$WORK/match-a.rgb" && convert "$2" -alpha off -depth 8 rgb:"$WORK/match-b.rgb" ||
    return 1
  python3 - "$WORK/match-a.rgb" "$WORK/match-b.rgb" "${sa% *}" "$1" "$2" <<'PY'
import sys
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
width = int(sys.argv[3])
if a == b:
    sys.exit(0)
bad = [i for i in range(len(a)) if abs(a[i] - b[i]) > 1]
if not bad:
    sys.exit(0)
p = bad[0] // 3
print(f"{sys.argv[4]} and {sys.argv[5]}: {len(bad)} channel values differ by more than 1; first at "
      f"({p % width},{p // width}): {tuple(a[p*3:p*3+3])} against {tuple(b[p*3:p*3+3])}", file=sys.stderr)
sys.exit(1)
PY
}

# run_capyra ARGS...: the program as the compositor's user; its status in STATUS, what it
# said on stderr in $WORK/stderr (and in app.log, which the sanitizer check reads).
run_capyra() {
  STATUS=0
  as_wl_user "$CAPYRA" "$@" 2>"$WORK/stderr" >/dev/null || STATUS=$?
  cat "$WORK/stderr" >>"$WORK/app.log"
}

# hold_input LAYOUT_W LAYOUT_H: input devices for the headless seat, which has some only
# while virtual ones exist. A keyboard is held for the whole test, so that the seat does not
# lose and regain its keyboard with every wtype (the first key of a new keyboard can reach
# a client before its keyboard object does), and a virtual pointer that `pointer` moves and
# presses through a pipe (sway 1.7's `swaymsg seat seat0 cursor set` sends no motion while
# a button is held, so it cannot drag). The layout's size maps `pointer move` positions.
hold_input() {
  LAYOUT_W="$1" LAYOUT_H="$2"
  spawn_as_wl_user "$WORK/keyboard.log" wtype -s 600000
  local helper="${CAPYRA_HOLD_POINTER:-$(dirname "$CAPYRA")/capyra_hold_virtual_pointer}"
  [ -x "$helper" ] || fail "the pointer helper $helper is not built"
  mkfifo "$WORK/pointer.in"
  exec 7<>"$WORK/pointer.in"  # kept open, so that the helper's reading end never sees an end
  spawn_as_wl_user "$WORK/pointer.log" "$helper" --with-keyboard --commands "$WORK/pointer.in"
  wait_for 10 "the seat got no virtual pointer and keyboard" grep -q '^ready' "$WORK/pointer.log"
}

# pointer move X Y | pointer press [BUTTON] | pointer release [BUTTON] | pointer wheel N:
# the virtual pointer; BUTTON is left (when none is named), right or middle; N notches of
# the wheel, negative away from the user.
pointer() {
  if [ "$1" = move ]; then echo "move $2 $3 $LAYOUT_W $LAYOUT_H" >&7; else echo "$*" >&7; fi
  sleep 0.05
}

# The compositor draws that pointer into the outputs: between gestures it rests in the
# layout's bottom-right corner, which comparisons leave out (sway's hide_cursor would take
# the seat's devices away from its clients).
park_pointer() { pointer move $((LAYOUT_W - 1)) $((LAYOUT_H - 1)); }

# start_capyra_tray: a session bus (on which `capyra --capture` reaches the program that
# runs), then the program in the tray with its trace in $WORK/app.log, APP_PID its pid.
# Captures go to $WL_DIR/Desktop as PNG without asking (WL_AFTER_CAPTURE=0: the main window
# and the thumbnail instead); the pointer is left out of them.
start_capyra_tray() {
  spawn_as_wl_user "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$WL_RUNTIME/bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_RUNTIME/bus"
  wait_for 10 "the session bus did not start" test -S "$WL_RUNTIME/bus"
  mkdir -p "$WL_DIR/config/Capyra" "$WL_DIR/Desktop"
  printf '[Software\\Capyra]\nAfterCaptureSel=%s\nFormatSel=0\nAlwaysCBBox=0\nCapCursorBox=0\n' "${WL_AFTER_CAPTURE:-1}" \
    >"$WL_DIR/config/Capyra/registry.ini"
  [ "$(id -u)" -ne 0 ] || chown -R "$WL_USER:" "$WL_DIR/config" "$WL_DIR/Desktop"
  spawn_as_wl_user "$WORK/app.log" env CAPYRA_TRACE=1 ${CAPYRA_WL_DEBUG:+WAYLAND_DEBUG=1} "$CAPYRA" /Tray
  APP_PID="${PIDS[-1]}"
  wait_for 20 "the program did not start in the tray" grep -q '^capyra-trace capture-service registered' \
    "$WORK/app.log"
}
app_alive() { kill -0 "$APP_PID" 2>/dev/null; }

# tinted_at X Y PICTURE: grim's pixel at (X, Y) is PICTURE's there under the overlay's tint
# (premultiplied alpha 87, R 9, G 34, B 54), within one step.
tinted_at() {
  as_wl_user grim -t png "$WL_DIR/probe.png" || return 1
  local r g b br bg bb
  read -r r g b <<<"$(file_pixel "$WL_DIR/probe.png" "$1" "$2")"
  read -r br bg bb <<<"$(file_pixel "$3" "$1" "$2")"
  awk -v r="$r" -v g="$g" -v b="$b" -v br="$br" -v bg="$bg" -v bb="$bb" '
    function e(t, d) { return t + d * 168 / 255 }
    function off(a, x) { return a > x ? a - x : x - a }
    BEGIN { exit !(off(r, e(9, br)) < 1.5 && off(g, e(34, bg)) < 1.5 && off(b, e(54, bb)) < 1.5) }'
}

# open_overlay X Y PICTURE: `capyra --capture`, as a key binding runs it, with the pointer
# parked; returns once grim shows (X, Y) of PICTURE under the tint.
open_overlay() {
  park_pointer
  run_capyra --capture
  [ "$STATUS" -eq 0 ] || fail "capyra --capture: status $STATUS ($(cat "$WORK/stderr"))"
  wait_for 10 "the overlay did not come on the screen" tinted_at "$1" "$2" "$3"
}

# saved: a PNG is on the desktop.
saved() { ls "$WL_DIR/Desktop"/*.png >/dev/null 2>&1; }

# focused_window NAME: sway's tree has a window of that name, and it has the focus.
focused_window() {
  as_wl_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
sys.exit(0 if any(n.get("name") == sys.argv[1] and n.get("focused") for n in walk(json.load(sys.stdin))) else 1)' "$1"
}

# ctrl_drag X Y DX DY STEPS: with Ctrl held, the left button pressed at (X, Y), moved
# STEPS times by (DX, DY) and let go (a rectangle, whose release confirms); the pointer
# parked afterwards.
ctrl_drag() {
  local x="$1" y="$2" step
  as_wl_user wtype -M ctrl -s 4000 -m ctrl &
  local ctrl=$!
  sleep 0.5  # the held modifier reaches the overlay
  pointer move "$x" "$y"
  pointer press
  for ((step = 1; step <= $5; step++)); do pointer move $((x + step * $3)) $((y + step * $4)); done
  sleep 0.3  # the worker samples the pointer at rest
  pointer release
  park_pointer
  wait "$ctrl" || true
}

# rmse A B: the normalised root mean square difference of two pictures of one size.
rmse() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }

# thumbnail_rests_at CX CY PICTURE: grim shows PICTURE's 80 x 40 pixels (the captured
# ones around a region's centre) around (CX, CY), loosely, as the thumbnail sways.
thumbnail_rests_at() {
  as_wl_user grim -t png "$WL_DIR/screen.png" || return 1
  convert "$WL_DIR/screen.png" -alpha off -crop "80x40+$(($1 - 40))+$(($2 - 20))" +repage "$WORK/shown.png"
  local err
  err="$(rmse "$WORK/shown.png" "$3")"
  echo "$err" >"$WORK/rmse"
  awk -v e="$err" 'BEGIN { exit !(e < 0.06) }'
}
