# Shared set-up of the desktop tests and of the benchmark scripts that drive the program:
# a private X server, a private home, bounded waits, processes ended on exit. Source it
# with CAPYRA (the program) set. Every run gets a display number of its own, picked by
# the X server among the free ones, so tests can run side by side. WAIT_POLL is the
# polling step of the waits in seconds (the benchmarks take 0.01, as they time what they
# wait for).
set -euo pipefail

: "${CAPYRA:?path of the capyra program}"
SCREEN_SIZE="${SCREEN_SIZE:-1024x768}"
WAIT_POLL="${WAIT_POLL:-0.1}"

# private_home FOLDER: makes FOLDER the home, configuration and runtime folder of what
# runs next, so that no real profile is touched, with the program's trace on.
private_home() {
  mkdir -p "$1/home" "$1/config" "$1/runtime"
  chmod 700 "$1/runtime"
  export HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/runtime"
  export QT_QPA_PLATFORM=xcb CAPYRA_TRACE=1
}

WORK="$(mktemp -d /tmp/capyra-e2e.XXXXXX)"
private_home "$WORK"
unset WAYLAND_DISPLAY XDG_SESSION_TYPE CAPYRA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

PIDS=()
APP_PID=""
MOUNTS=()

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
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTS[$i]}" 2>/dev/null || true
  done
  # Under the sanitizer build a report (also one written at the program's exit, as the
  # leak check's) fails the test, whatever the test itself checked.
  local sanitizer_report=""
  if [ -f "$WORK/app.log" ] && grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK/app.log"; then
    sanitizer_report=1
    echo "FAIL: the sanitizers reported an error:" >&2
    grep -E -A40 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK/app.log" | head -n 80 >&2
  fi
  # E2E_KEEP=1 keeps the test's folder (logs, pictures) for a look afterwards.
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
  if [ -n "$sanitizer_report" ]; then exit 1; fi
}
trap cleanup EXIT

# Bounds of the waits are multiplied by E2E_TIME_SCALE (1 unless set): the sanitizer
# build runs the same tests several times slower.
# wait_for SECONDS MESSAGE COMMAND...: polls COMMAND every WAIT_POLL seconds; fails with
# MESSAGE.
wait_for() {
  local seconds=$(($1 * ${E2E_TIME_SCALE:-1})) message="$2"
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || fail "timed out after ${seconds}s: $message"
    sleep "$WAIT_POLL"
  done
}

# wait_for_quietly SECONDS COMMAND...: like wait_for, but returns 1 instead of failing.
wait_for_quietly() {
  local end=$((SECONDS + $1 * ${E2E_TIME_SCALE:-1}))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep "$WAIT_POLL"
  done
}

# start_xvfb WIDTHxHEIGHT FOLDER: starts an X server of that size (its files in FOLDER)
# and sets XVFB_DISPLAY and XVFB_PID, leaving DISPLAY as it is.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$2/display" >"$2/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  wait_for 10 "the X server did not report its display" grep -q '[0-9]' "$2/display"
  XVFB_DISPLAY=":$(head -n 1 "$2/display")"
  wait_for 10 "X server $XVFB_DISPLAY did not start" env DISPLAY="$XVFB_DISPLAY" xdpyinfo
}

# start_x: the test's X server, of SCREEN_SIZE, as DISPLAY, its root in DESKTOP_COLOR.
start_x() {
  start_xvfb "$SCREEN_SIZE" "$WORK"
  export DISPLAY="$XVFB_DISPLAY"
  xsetroot -solid "${DESKTOP_COLOR:-#88aa55}"
}

# start_compositor: runs xcompmgr on the test's X server and waits until it has claimed
# the compositing-manager selection (its selection window is there); COMP_PID is its pid.
start_compositor() {
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  COMP_PID=$!
  PIDS+=("$COMP_PID")
  wait_for 10 "xcompmgr did not start" xdotool search --name '^xcompmgr$'
}

# stop_compositor: ends the compositor start_compositor ran, and waits until it is gone.
stop_compositor() {
  kill "$COMP_PID" 2>/dev/null || true
  wait "$COMP_PID" 2>/dev/null || true
  wait_for 10 "xcompmgr did not stop" sh -c "! xdotool search --name '^xcompmgr$'"
}

# start_wm NAME: runs a window manager on the test's X server and waits until it manages
# the screen. jwm with its own default (focus follows the pointer); openbox with its
# default configuration less its Print bindings, which would hold the program's keys;
# openbox-default with them.
start_wm() {
  case "$1" in
    jwm)
      jwm >"$WORK/wm.log" 2>&1 &
      ;;
    openbox-default)
      # As a desktop comes: its own Print and Alt+Print bindings hold those keys.
      openbox --config-file /etc/xdg/openbox/rc.xml >"$WORK/wm.log" 2>&1 &
      ;;
    openbox)
      sed -E '/<keybind key="(A-)?Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$WORK/openbox-rc.xml"
      grep -q 'key="Print"' "$WORK/openbox-rc.xml" && fail "openbox's Print binding is still there"
      openbox --config-file "$WORK/openbox-rc.xml" >"$WORK/wm.log" 2>&1 &
      ;;
    *) fail "unknown window manager '$1'" ;;
  esac
  WM_PID=$!
  PIDS+=("$WM_PID")
  wait_for 10 "$1 did not take the screen" xprop -root _NET_SUPPORTING_WM_CHECK
}
# wm_alive: the window manager still runs (a request it mishandles can bring it down).
wm_alive() { kill -0 "$WM_PID" 2>/dev/null; }

# frame_of WINDOW: the window's ancestor that is a child of the root (the frame the window
# manager put around it, or the window itself), as a 0x... number.
frame_of() {
  local w="$1" parent root
  root="$(xwininfo -root | awk '/Window id:/{print $4}')"
  while parent="$(xwininfo -id "$w" -tree 2>/dev/null | awk '/Parent window id:/{print $4}')" &&
    [ -n "$parent" ] && [ "$parent" != "$root" ]; do
    w="$parent"
  done
  printf '0x%x\n' "$w"
}
# stacking: the root's children from bottom to top, one 0x... id a line (xwininfo lists
# them top first).
stacking() { xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}' | tac; }
# stacked_below LOWER UPPER: window LOWER lies somewhere below window UPPER.
stacked_below() {
  local order li ui
  order="$(stacking)"
  li="$(grep -nx "$(frame_of "$1")" <<<"$order" | cut -d: -f1)"
  ui="$(grep -nx "$(frame_of "$2")" <<<"$order" | cut -d: -f1)"
  [ -n "$li" ] && [ -n "$ui" ] && [ "$li" -lt "$ui" ]
}
# focused_name: the name of the window with the keyboard focus.
focused_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }
# visible_windows: how many named windows are shown (a menu or a list that opens adds one).
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
# pointer_over WINDOW: the pointer is over WINDOW (or a window inside it).
pointer_over() {
  local WINDOW=""
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  [ -n "$WINDOW" ] && [ "$(frame_of "$WINDOW")" = "$(frame_of "$1")" ]
}

# selection_owned NAME: some client owns the X selection NAME (CLIPBOARD_MANAGER, say).
selection_owned() {
  python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x11.XOpenDisplay(None)
sys.exit(0 if d and x11.XGetSelectionOwner(d, x11.XInternAtom(d, sys.argv[1].encode(), 0)) else 1)
PY
}

# file_pixel FILE X Y: "R G B" of a picture file (its colour, whatever its alpha).
# file_alpha FILE X Y: the alpha of one pixel of a picture file.
file_alpha() { convert "$1" -depth 8 -crop "1x1+$2+$3" -format '%[fx:int(255*a+0.5)]' info:; }

# lasso_cut_out FILE: a lasso's picture, W x H: it has an alpha channel, is opaque a third
# of the way down its middle (inside a lasso of a downward triangle) and transparent at its
# four corners (outside it); fails the test otherwise.
lasso_cut_out() {
  local w h inside x y a corner
  read -r w h <<<"$(identify -format '%w %h' "$1")"
  [ "$(identify -format '%[channels]' "$1")" = "srgba" ] || fail "the PNG has no alpha: $(identify -format '%[channels]' "$1")"
  inside="$(file_alpha "$1" $((w / 2)) $((h / 3)))"
  [ "$inside" = 255 ] || fail "inside the lasso the alpha is $inside"
  for corner in "2 2" "$((w - 3)) 2" "2 $((h - 3))" "$((w - 3)) $((h - 3))"; do
    read -r x y <<<"$corner"
    a="$(file_alpha "$1" "$x" "$y")"
    [ "$a" -le 8 ] || fail "outside the lasso at $x,$y the alpha is $a"
  done
}

file_pixel() {
  convert "$1" -alpha off -depth 8 -crop "1x1+$2+$3" txt:- | tail -n 1 |
    sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d\n", $1, $2, $3}'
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

# screen_settled: the screen is the same as at the previous call (call it through
# wait_for_screen_settled, which starts afresh).
screen_settled() {
  import -window root "$WORK/settle-now.png"
  local differing=unknown
  [ -f "$WORK/settle-last.png" ] &&
    differing="$(compare -metric AE "$WORK/settle-last.png" "$WORK/settle-now.png" null: 2>&1 || true)"
  mv "$WORK/settle-now.png" "$WORK/settle-last.png"
  [ "$differing" = 0 ]
}
# wait_for_screen_settled WHAT: waits until two reads of the screen in a row are equal
# (what was drawn last has reached it: a compositing manager redraws a little later).
wait_for_screen_settled() {
  rm -f "$WORK/settle-last.png"
  wait_for 10 "the screen did not hold still: $1" screen_settled
}
# wait_for_frame_settled WHAT BEFORE: the same, once the pixel at (20, 20) differs from the
# one in picture BEFORE (in $WORK): the overlay's frame, not the desktop, holds still.
frame_settled() {
  screen_settled && [ "$(file_pixel "$WORK/settle-last.png" 20 20)" != "$(file_pixel "$WORK/$1" 20 20)" ]
}
wait_for_frame_settled() {
  rm -f "$WORK/settle-last.png"
  wait_for 10 "the screen did not hold still with the overlay's frame: $1" frame_settled "$2"
}

expect_pixel() {
  local x="$1" y="$2" r="$3" g="$4" b="$5" what="$6"
  wait_for 5 "$what: pixel ($x,$y) is $(pixel "$x" "$y"), expected about $r $g $b" pixel_near "$x" "$y" "$r" "$g" "$b"
}

overlay_open() { xdotool search --onlyvisible --name '^Screen capture overlay$' >/dev/null 2>&1; }
overlay_closed() { ! overlay_open; }
# overlay_is_ours: the open overlay is the window of the program the test started.
overlay_is_ours() {
  local w
  w="$(xdotool search --onlyvisible --name '^Screen capture overlay$' | head -n 1)"
  [ -n "$w" ] && [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$APP_PID" ]
}
trace_count() { grep -c "^capyra-trace $1 " "$WORK/app.log" || true; }
app_running() { kill -0 "$APP_PID" 2>/dev/null; }
# Whether the program is stopped (CAPYRA_TRACE_STOP holds it at a trace point).
program_stopped() { [ "$(ps -o stat= -p "$APP_PID" | cut -c1)" = T ]; }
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

# capture_whole_screen: Print, then Enter with nothing drawn, which keeps the whole screen.
capture_whole_screen() {
  xdotool key Print
  wait_for 5 "Print did not open the overlay" overlay_open
  xdotool key Return
  wait_for 5 "the overlay did not close" overlay_closed
}

# The thumbnail windows that are shown (one id a line).
thumbs() { xdotool search --onlyvisible --name '^Thumbnail$' 2>/dev/null || true; }
thumb_shown() { [ -n "$(thumbs)" ]; }
thumb_gone() { ! thumb_shown; }
# thumb_settled WINDOW: the window's centre has stayed within 30 pixels over the last half
# second of calls (the flight moves it by hundreds; the breathing sways it by some 20).
# Call it through wait_for_thumb_settled, which starts afresh.
thumb_settled() {
  local now x y
  now=$(date +%s%N)
  read -r x y <<<"$(centre "$1")"
  echo "$now $x $y" >>"$WORK/thumb-centres"
  awk -v now="$now" -v x="$x" -v y="$y" 'function d(a, b) { return a > b ? a - b : b - a }
    now - $1 >= 500000000 { old = 1; far = 0 }
    d($2, x) > 30 || d($3, y) > 30 { far = 1 }
    END { exit !(old && !far) }' "$WORK/thumb-centres"
}
wait_for_thumb_settled() {
  rm -f "$WORK/thumb-centres"
  wait_for 5 "the thumbnail did not come to rest" thumb_settled "$1"
}

# start_tray: trayer as the notification area, at the top right of the screen.
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 32 --SetDockType true >"$WORK/trayer.log" 2>&1 &
  PIDS+=($!)
}
# icon_window: the program's tray icon, a window of it embedded into trayer's panel.
icon_window() {
  local panel
  panel="$(xdotool search --classname '^panel$' | head -n 1)"
  [ -n "$panel" ] && xwininfo -tree -id "$panel" | grep '"Capyra": ("capyra"' | awk '{print $1}' | head -n 1 | grep .
}

# register_handlers MAIL IMAGE: makes the program MAIL the mailto: handler and IMAGE the
# default for JPEG, PNG and BMP, in this test's own XDG data folder (nothing else is seen).
register_handlers() {
  export XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/data-none"
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
  local apps="$XDG_DATA_HOME/applications"
  mkdir -p "$apps"
  printf '[Desktop Entry]\nType=Application\nName=Fake mail\nExec=%s %%u\nMimeType=x-scheme-handler/mailto;\n' "$1" \
    >"$apps/fake-mail.desktop"
  printf '[Desktop Entry]\nType=Application\nName=Fake image\nExec=%s %%f\nMimeType=image/jpeg;image/png;image/bmp;\n' "$2" \
    >"$apps/fake-image.desktop"
  printf '[Default Applications]\nx-scheme-handler/mailto=fake-mail.desktop\nimage/jpeg=fake-image.desktop\nimage/png=fake-image.desktop\nimage/bmp=fake-image.desktop\n' \
    >"$apps/mimeapps.list"
}

# busy_desktop WIDTH HEIGHT: a busy picture in a window over the whole screen, so that
# every pixel value of a frame counts (what a compositing manager draws for the bare root
# differs from one manager to the next).
busy_desktop() {
  convert -size "$1x$2" plasma:fractal "$WORK/desktop.png"
  picture_desktop "$WORK/desktop.png" "$1" "$2"
}
# picture_desktop FILE WIDTH HEIGHT: the picture in a window titled "desktop" over the
# whole screen.
picture_desktop() {
  display -geometry "$2x$3+0+0" -borderwidth 0 -title desktop "$1" &
  PIDS+=($!)
  wait_for 10 "the desktop window did not appear" xdotool search --onlyvisible --name '^desktop$'
}
# busy_window X Y TITLE: a busy 400 x 300 picture in a window at (X, Y).
busy_window() {
  [ -f "$WORK/window.png" ] || convert -size 400x300 plasma:fractal "$WORK/window.png"
  display -geometry "400x300+$1+$2" -title "$3" "$WORK/window.png" &
  PIDS+=($!)
  wait_for 10 "the window $3 did not appear" xdotool search --onlyvisible --name "^$3\$"
}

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
      sleep 0.02  # a hand's pace, about a frame a step: the pace is what is acted, not awaited
    done
    x0="$x1"
    y0="$y1"
  done
}

# start_xorg_two_monitors: an X server with two monitors side by side on a 2560 x 1024
# screen (Xvfb ignores declared monitors: Xorg with the dummy video driver, and xrandr
# declaring them). Skips the test (exit 77) without root, Xorg or the dummy driver.
start_xorg_two_monitors() {
  if [ "$(id -u)" -ne 0 ] || ! command -v Xorg >/dev/null ||
    ! ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1; then
    echo "SKIP: needs root, Xorg and its dummy video driver (xserver-xorg-video-dummy)"
    exit 77
  fi
  cat >"$WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "2560x1024" 217.77 2560 2720 2992 3424 1024 1025 1028 1060 -HSync +Vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 1024
    Modes "2560x1024"
  EndSubSection
EndSection
CONF
  mkdir -p "$WORK/xorg.conf.d"
  Xorg -config "$WORK/xorg.conf" -configdir "$WORK/xorg.conf.d" -noreset -nolisten tcp \
    -logfile "$WORK/xorg.log" -displayfd 3 3>"$WORK/display" >"$WORK/xorg.out" 2>&1 &
  PIDS+=($!)
  wait_for 15 "Xorg did not report its display (see its log)" grep -q '[0-9]' "$WORK/display"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  wait_for 10 "Xorg $DISPLAY did not start" xdpyinfo
  local output
  output="$(xrandr --listmonitors | awk 'NR == 2 { print $NF }')"
  xrandr --setmonitor left 1280/338x1024/271+0+0 "$output" >/dev/null
  xrandr --setmonitor right 1280/338x1024/271+1280+0 none >/dev/null
  [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "xrandr did not declare two monitors"
}

# compare_tinted_frame BEFORE SHOT PX PY: every pixel of SHOT (pictures in $WORK) outside
# the mascot (183 x 224, 16 pixels from the screen's right edge, centred in its height)
# and the pointer's square around (PX, PY) is within one step of tint + BEFORE x (255 -
# 87) / 255 (either rounding of that product passes); inside the mascot many pixels must
# differ from that. Fails the test otherwise.
compare_tinted_frame() {
  local before="$1" shot="$2" px="$3" py="$4" w h
  read -r w h <<<"$(identify -format '%w %h' "$WORK/$before")"
  paste -d ' ' <(convert "$WORK/$before" -depth 8 rgb:- | od -An -v -tu1 -w3) \
    <(convert "$WORK/$shot" -depth 8 rgb:- | od -An -v -tu1 -w3) |
    awk -v w="$w" -v mx="$((w - 16 - 183))" -v my="$(((h - 224) / 2))" -v px="$px" -v py="$py" -v shot="$shot" '
      function e(t, d) { return t + d * 168 / 255 }
      function off(g, x) { return g > x ? g - x : x - g }
      {
        i = NR - 1; x = i % w; y = int(i / w)
        er = e(9, $1); eg = e(34, $2); eb = e(54, $3)
        far = off($4, er) >= 1 || off($5, eg) >= 1 || off($6, eb) >= 1
        if (x >= mx && x < mx + 183 && y >= my && y < my + 224) { if (far) mascot++; next }
        if (x >= px - 40 && x < px + 40 && y >= py - 40 && y < py + 40) next
        checked++
        if (far && bad++ < 5) printf "%s: pixel (%d,%d) is %d %d %d, screen %d %d %d\n", shot, x, y, $4, $5, $6, $1, $2, $3
      }
      END {
        if (bad) { printf "%s: %d of %d pixels are not the screen under the tint\n", shot, bad, checked; exit 1 }
        if (mascot < 5000) { printf "%s: no mascot (%d pixels differ from the tint)\n", shot, mascot; exit 1 }
      }' || fail "the frame in $shot is not the frozen screen under the tint"
}

# mount_read_only FOLDER: FOLDER (and all in it) cannot be written from now on, also by
# root; undone at the end. The test must run in a mount namespace of its own: as root, its
# first lines re-run it with `unshare --mount --propagation private`.
mount_read_only() {
  mount --bind "$1" "$1" || fail "cannot bind-mount $1"
  MOUNTS+=("$1")
  mount -o remount,bind,ro "$1" || fail "cannot make $1 read-only"
}

# error_box: the program's "Error" message box, when one is shown.
error_box() { xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n 1 | grep .; }
no_error_box() { ! error_box >/dev/null; }
# dismiss_error_box: presses Enter in the shown "Error" box and waits until it is gone.
dismiss_error_box() {
  local box
  box="$(error_box)" || fail "no Error box to dismiss"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_for 5 "the Error box did not close" no_error_box
}

# start_session_bus: a private session bus for this test (DBUS_SESSION_BUS_ADDRESS set).
start_session_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus-address" >"$WORK/bus.log" 2>&1 &
  PIDS+=($!)
  wait_for 10 "the session bus did not start" grep -q unix: "$WORK/bus-address"
  DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$WORK/bus-address")"
  export DBUS_SESSION_BUS_ADDRESS
}
