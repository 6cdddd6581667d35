#!/usr/bin/env bash
# A framework form in a real window on an X server, driven with xdotool: the frame and the
# client area as shown on the screen, sizing by dragging the frame's edges with the limits,
# sizing steps and snapping to the screen's edge holding, a move off the screen kept
# reachable, and a right press on the frame of a modal form cancelling it (one on its
# client area does not). Run with WPFORM_WINDOW set to the capyra_wpform_window program.
: "${WPFORM_WINDOW:?path of capyra_wpform_window}"
for tool in Xvfb xdotool import xwininfo xdpyinfo xsetroot; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
CAPYRA="$WPFORM_WINDOW"
source "$(dirname "$0")/lib.sh"

form_window() { xdotool search --onlyvisible --name '^Form test window$' | head -n 1; }
form_shown() { [ -n "$(form_window 2>/dev/null)" ]; }
geometry_is() { [ "$(geometry "$WID")" = "$1" ]; }

# expect_geometry LEFT TOP WIDTH HEIGHT WHAT
expect_geometry() {
  wait_for 5 "$5: the window is at $(geometry "$WID"), expected $1 $2 $3 $4" geometry_is "$1 $2 $3 $4"
}

# drag_edge X Y X Y: the left button pressed at the first point and let go at the second.
drag_edge() {
  xdotool mousemove "$1" "$2"
  wait_for 5 "the pointer is not over the form at $1,$2" pointer_over "$WID"
  xdotool mousedown 1
  drag_path "$1" "$2" "$3" "$4"
  xdotool mouseup 1
}

start_x

# The client area of 200 x 100 at (100, 100) inside a frame of 4 pixels.
start_capyra
wait_for 10 "the form's window did not show" form_shown
WID="$(form_window)"
read -r _ lr lg lb dr dg db <<<"$(grep '^bevel ' "$WORK/app.log")"
[ -n "$db" ] || fail "the program did not tell the bevel colours"
expect_geometry 96 96 208 108 "the window around the client area"
expect_pixel 200 150 51 102 153 "client area"
expect_pixel 96 150 0 0 0 "the frame's outer line on the left"
expect_pixel 303 150 0 0 0 "the frame's outer line on the right"
expect_pixel 97 150 "$lr" "$lg" "$lb" "the lit bevel on the left"
expect_pixel 302 150 "$dr" "$dg" "$db" "the shaded bevel on the right"

# Right edge 53 pixels out: the client width 253 goes to the nearest step above 100.
drag_edge 302 150 355 150
expect_geometry 96 96 258 108 "sizing in steps of 10"
expect_pixel 300 150 51 102 153 "client area grown into the new width"
# Bottom edge far down: held at the largest client height, 300.
drag_edge 200 202 200 700
expect_geometry 96 96 258 308 "held at the maximum height"
# Left edge to 3 pixels from the screen's edge: it snaps to it, and the snapped width is
# kept rather than rounded to a step.
drag_edge 98 150 5 150
expect_geometry 0 96 354 308 "the left edge snapped to the screen's edge"
# Left edge far right: held at the smallest client width, 100.
drag_edge 2 150 340 150
expect_geometry 246 96 108 308 "held at the minimum width"

# Moved off the screen from outside: kept 32 pixels in from the right, 16 from the bottom.
xdotool windowmove "$WID" 2000 2000
expect_geometry 992 752 108 308 "a move off the bottom right kept reachable"
xdotool windowmove -- "$WID" -500 -500
expect_geometry -76 -16 108 308 "a move off the top left kept reachable"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

# The same form shown modally: a right press on its client area leaves it open (sizing
# still works afterwards), one on its frame ends the modal loop with "cancel" (2).
: >"$WORK/app.log"
start_capyra --modal
wait_for 10 "the modal form's window did not show" form_shown
WID="$(form_window)"
expect_geometry 96 96 208 108 "the modal form's window"
xdotool mousemove 200 150 click 3
drag_edge 302 150 355 150
expect_geometry 96 96 258 108 "sizing the modal form after a right press on its client area"
app_running || fail "a right press on the client area ended the modal form"
xdotool mousemove 97 150 click 3
wait_for 5 "a right press on the frame did not end the modal form" app_exited
grep -qx 'modal result 2' "$WORK/app.log" || fail "the modal form did not end with cancel"
echo PASS
