#!/usr/bin/env bash
# The overlay on a headless sway: the program waits in the tray, `capyra --capture` (what a
# compositor key binding runs) opens the overlay on a layer surface, which grim sees as the
# frozen screen under the tint with the mascot; Esc leaves the background alone on the
# screen; a rectangle drawn with Ctrl held becomes a file on the desktop of the drawn size
# holding the screen's pixels; Enter, and `capyra --capture` again (a key binding pressed
# twice), confirm the overlay with nothing drawn: the whole screen; ink drawn with the right
# button goes again while Backspace is held; Ctrl and the wheel magnify and come back.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
need sway swaybg grim swaymsg wtype dbus-daemon weston-flower
wl_prepare
W=800 H=600
convert -size "${W}x${H}" plasma:fractal -depth 8 "$WORK/background.png"
cp "$WORK/background.png" "$WL_DIR/background.png"
start_sway "${W}x${H}" "$WL_DIR/background.png"

hold_input "$W" "$H"
convert "$WORK/background.png" -crop 700x500+0+0 +repage "$WL_DIR/background-part.png"
background_shown() { shows_picture "0,0 700x500" "$WL_DIR/background-part.png"; }
start_capyra_tray
# grim_shows NAME: grim's picture of the screen as $WORK/NAME.
grim_shows() { as_wl_user grim -t png "$WL_DIR/$1" && cp "$WL_DIR/$1" "$WORK/$1"; }

open_overlay 100 100 "$WL_DIR/background.png"
grim_shows overlay.png || fail "grim could not read the overlay"
compare_tinted_frame background.png overlay.png "$W" "$H"  # the pointer's corner left out

as_wl_user wtype -k Escape
wait_for 10 "Esc did not take the overlay off the screen" background_shown
app_alive || fail "the program ended with the overlay"

# The rectangle from (150, 120) to (450, 270) with Ctrl held; letting go confirms it.
open_overlay 100 100 "$WL_DIR/background.png"
ctrl_drag 150 120 50 25 6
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
open_overlay 100 100 "$WL_DIR/background.png"
as_wl_user wtype -k Return
whole_screen_saved "Enter"
open_overlay 100 100 "$WL_DIR/background.png"
run_capyra --capture
[ "$STATUS" -eq 0 ] || fail "capyra --capture with the overlay open: status $STATUS ($(cat "$WORK/stderr"))"
whole_screen_saved "capyra --capture asked again"

# Ink with the right button, three strokes; Backspace held takes them all away again, the
# keyboard's repeat doing what one press cannot (it removes the newest stroke only).
open_overlay 100 100 "$WL_DIR/background.png"
for y in 350 380 410; do
  pointer move 500 "$y"
  pointer press right
  for x in 525 550 575 600; do pointer move "$x" "$y"; done
  sleep 0.3  # the pen catches up with the pointer
  pointer release right
done
park_pointer
inked() { ! tinted_at 550 350 "$WL_DIR/background.png" && ! tinted_at 550 410 "$WL_DIR/background.png"; }
wait_for 5 "the strokes do not show" inked
as_wl_user wtype -P BackSpace -s 2000 -p BackSpace
for y in 350 380 410; do
  tinted_at 550 "$y" "$WL_DIR/background.png" || fail "the stroke at y $y is still there after Backspace was held"
done

# Ctrl and the wheel away from the user magnify the view; toward the user, back to the
# screen under the tint.
as_wl_user wtype -M ctrl -s 3000 -m ctrl &
CTRL_PID=$!
sleep 0.5
pointer move 300 300
pointer wheel -1
magnified() { ! tinted_at 100 100 "$WL_DIR/background.png"; }
wait_for 5 "Ctrl and the wheel did not magnify the view" magnified
pointer wheel 1
wait_for 5 "Ctrl and the wheel back did not bring the whole view again" tinted_at 100 100 "$WL_DIR/background.png"
wait "$CTRL_PID" || true
park_pointer
as_wl_user wtype -k Escape
wait_for 10 "Esc did not take the overlay off the screen" background_shown
app_alive || fail "the program ended"

# The zoomed capture where no program may move the pointer: the view opens at zoom 8 with
# the pixel under the pointer kept in place. Ten pixels up and left of it, (190, 140) shows
# at the middle of its 8 x 8 square, (124, 74), untinted.
pointer move 200 150
run_capyra --capture-zoom
[ "$STATUS" -eq 0 ] || fail "capyra --capture-zoom: status $STATUS ($(cat "$WORK/stderr"))"
shows_pixel_of() {
  as_wl_user grim -t png "$WL_DIR/probe.png" || return 1
  local r g b br bg bb
  read -r r g b <<<"$(file_pixel "$WL_DIR/probe.png" "$1" "$2")"
  read -r br bg bb <<<"$(file_pixel "$WL_DIR/background.png" "$3" "$4")"
  awk -v r="$r" -v g="$g" -v b="$b" -v br="$br" -v bg="$bg" -v bb="$bb" '
    function off(a, x) { return a > x ? a - x : x - a }
    BEGIN { exit !(off(r, br) <= 2 && off(g, bg) <= 2 && off(b, bb) <= 2) }'
}
wait_for 5 "the zoomed view does not keep the pixel under the pointer in place" shows_pixel_of 124 74 190 140
park_pointer
as_wl_user wtype -k Escape
wait_for 10 "Esc did not take the zoomed overlay off the screen" background_shown

# The capture's title is the window in front's, read from the compositor before the
# overlay takes the keyboard.
spawn_as_wl_user "$WORK/flower.log" weston-flower
titles() { grep -c '^capyra-trace title' "$WORK/app.log" || true; }
wait_for 10 "weston-flower's window did not come in front" focused_window Flower
before="$(titles)"
park_pointer
run_capyra --capture
[ "$STATUS" -eq 0 ] || fail "capyra --capture: status $STATUS ($(cat "$WORK/stderr"))"
titled() { [ "$(titles)" -gt "$before" ]; }
wait_for 10 "the capture traced no title" titled
title="$(grep '^capyra-trace title' "$WORK/app.log" | tail -n 1 | sed 's/^capyra-trace title //')"
[ "$title" = "Flower" ] || fail "the title is '$title', not the window in front's 'Flower'"
as_wl_user wtype -k Escape
# It ends when asked, as at the end of the session (under the sanitizers, what it leaves
# behind is reported now, in its log).
kill -TERM "$APP_PID"
app_ended() { ! app_alive; }
wait_for 10 "the program did not end on SIGTERM" app_ended
echo PASS
