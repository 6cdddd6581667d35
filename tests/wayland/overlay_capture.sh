#!/usr/bin/env bash
# The overlay on a headless sway: the program waits in the tray, `capyra --capture` (what a
# compositor key binding runs) opens the overlay on a layer surface, which grim sees as the
# frozen screen under the tint with the mascot; Esc leaves the background alone on the
# screen; a rectangle drawn with Ctrl held becomes a file on the desktop of the drawn size
# holding the screen's pixels; Enter, and `capyra --capture` again (a key binding pressed
# twice), confirm the overlay with nothing drawn: the whole screen.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon
wl_prepare
W=800 H=600
convert -size "${W}x${H}" plasma:fractal -depth 8 "$WORK/background.png"
cp "$WORK/background.png" "$WL_DIR/background.png"
start_sway "${W}x${H}" "$WL_DIR/background.png"

# The headless seat has input devices only while virtual ones exist. A keyboard is held for
# the whole test, so that the seat does not lose and regain its keyboard with every wtype
# (the first key of a new keyboard can reach a client before its keyboard object does), and
# a virtual pointer that the test moves and presses through a pipe (sway 1.7's `swaymsg seat
# seat0 cursor set` sends no motion while a button is held, so it cannot drag).
spawn_as_wl_user "$WORK/keyboard.log" wtype -s 600000
HOLD_POINTER="${CAPYRA_HOLD_POINTER:-$(dirname "$CAPYRA")/capyra_hold_virtual_pointer}"
[ -x "$HOLD_POINTER" ] || fail "the pointer helper $HOLD_POINTER is not built"
mkfifo "$WORK/pointer.in"
exec 7<>"$WORK/pointer.in"  # kept open, so that the helper's reading end never sees an end
spawn_as_wl_user "$WORK/pointer.log" "$HOLD_POINTER" --with-keyboard --commands "$WORK/pointer.in"
wait_for 10 "the seat got no virtual pointer and keyboard" grep -q '^ready' "$WORK/pointer.log"
# pointer COMMAND...: "move X Y", "press" or "release" of the left button.
pointer() {
  if [ "$1" = move ]; then echo "move $2 $3 $W $H" >&7; else echo "$1" >&7; fi
  sleep 0.05
}
# The compositor draws that pointer into the outputs: between gestures it rests in the
# bottom-right corner, which the comparisons leave out (sway's hide_cursor would take the
# seat's devices away from its clients).
park_pointer() { pointer move $((W - 1)) $((H - 1)); }
convert "$WORK/background.png" -crop 700x500+0+0 +repage "$WL_DIR/background-part.png"
background_shown() { shows_picture "0,0 700x500" "$WL_DIR/background-part.png"; }

# The session bus, on which `capyra --capture` reaches the program that runs.
spawn_as_wl_user "$WORK/dbus.log" dbus-daemon --session --nofork --nopidfile --address="unix:path=$WL_RUNTIME/bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WL_RUNTIME/bus"
wait_for 10 "the session bus did not start" test -S "$WL_RUNTIME/bus"

# Captures go to the desktop as PNG without asking; the pointer is left out of them.
mkdir -p "$WL_DIR/config/Capyra" "$WL_DIR/Desktop"
printf '[Software\\Capyra]\nAfterCaptureSel=1\nFormatSel=0\nAlwaysCBBox=0\nCapCursorBox=0\n' \
  >"$WL_DIR/config/Capyra/registry.ini"
[ "$(id -u)" -ne 0 ] || chown -R "$WL_USER:" "$WL_DIR/config" "$WL_DIR/Desktop"
spawn_as_wl_user "$WORK/app.log" env CAPYRA_TRACE=1 ${CAPYRA_WL_DEBUG:+WAYLAND_DEBUG=1} "$CAPYRA" /Tray
APP_PID="${PIDS[-1]}"
wait_for 20 "the program did not start in the tray" grep -q '^capyra-trace capture-service registered' "$WORK/app.log"
app_alive() { kill -0 "$APP_PID" 2>/dev/null; }

# grim_shows NAME: grim's picture of the screen as $WORK/NAME.
grim_shows() { as_wl_user grim -t png "$WL_DIR/$1" && cp "$WL_DIR/$1" "$WORK/$1"; }
# tinted_at X Y: grim's pixel there is the background's under the tint (within one step).
tinted_at() {
  grim_shows probe.png || return 1
  read -r r g b <<<"$(file_pixel "$WORK/probe.png" "$1" "$2")"
  read -r br bg bb <<<"$(file_pixel "$WORK/background.png" "$1" "$2")"
  awk -v r="$r" -v g="$g" -v b="$b" -v br="$br" -v bg="$bg" -v bb="$bb" 'function e(t, d) { return t + d * 168 / 255 }
    function off(a, x) { return a > x ? a - x : x - a }
    BEGIN { exit !(off(r, e(9, br)) < 1.5 && off(g, e(34, bg)) < 1.5 && off(b, e(54, bb)) < 1.5) }'
}
open_overlay() {
  park_pointer
  run_capyra --capture
  [ "$STATUS" -eq 0 ] || fail "capyra --capture: status $STATUS ($(cat "$WORK/stderr"))"
  wait_for 10 "the overlay did not come on the screen" tinted_at 100 100
}

open_overlay
grim_shows overlay.png || fail "grim could not read the overlay"
compare_tinted_frame background.png overlay.png "$W" "$H"  # the pointer's corner left out

as_wl_user wtype -k Escape
wait_for 10 "Esc did not take the overlay off the screen" background_shown
app_alive || fail "the program ended with the overlay"

# The rectangle from (150, 120) to (450, 270) with Ctrl held; letting go confirms it.
open_overlay
as_wl_user wtype -M ctrl -s 4000 -m ctrl &
CTRL_PID=$!
sleep 0.5
pointer move 150 120
pointer press
for step in 1 2 3 4 5 6; do
  pointer move $((150 + step * 50)) $((120 + step * 25))
done
sleep 0.3  # the worker samples the pointer at rest
pointer release
park_pointer
wait "$CTRL_PID" || true
saved() { ls "$WL_DIR/Desktop"/*.png >/dev/null 2>&1; }
wait_for 10 "the rectangle reached no file on the desktop (the desktop holds: $(ls "$WL_DIR/Desktop"))" saved
file="$(ls "$WL_DIR/Desktop"/*.png | head -n 1)"
wait_for 10 "the overlay stayed on the screen" background_shown
size="$(identify -format '%w %h' "$file")"
[ "$size" = "301 151" ] || fail "the capture is $size, the rectangle drawn is 301 151"
# Inside its softened edge the capture holds the screen's very pixels.
convert "$file" -alpha off -depth 8 -crop 297x147+2+2 +repage "$WORK/capture.png"
convert "$WORK/background.png" -crop 297x147+152+122 +repage "$WORK/drawn.png"
pictures_match "$WORK/capture.png" "$WORK/drawn.png" || fail "the capture is not the screen's pixels inside the rectangle"

# whole_screen_saved HOW: the one file on the desktop is the whole screen, as shown.
whole_screen_saved() {
  wait_for 10 "$1 reached no file on the desktop" saved
  wait_for 10 "the overlay stayed on the screen after $1" background_shown
  file="$(ls "$WL_DIR/Desktop"/*.png | head -n 1)"
  [ "$(identify -format '%w %h' "$file")" = "$W $H" ] ||
    fail "$1 gave a capture of $(identify -format '%w %h' "$file"), not the whole screen"
  convert "$file" -alpha off -depth 8 -crop 700x500+0+0 +repage "$WORK/capture.png"
  pictures_match "$WORK/capture.png" "$WL_DIR/background-part.png" || fail "$1 did not give the screen's pixels"
  rm -f "$WL_DIR/Desktop"/*.png
}
rm -f "$WL_DIR/Desktop"/*.png
open_overlay
as_wl_user wtype -k Return
whole_screen_saved "Enter"
open_overlay
run_capyra --capture
[ "$STATUS" -eq 0 ] || fail "capyra --capture with the overlay open: status $STATUS ($(cat "$WORK/stderr"))"
whole_screen_saved "capyra --capture asked again"
app_alive || fail "the program ended"
echo PASS
