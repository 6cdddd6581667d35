#!/usr/bin/env bash
# The right button draws ink in the ink colour (red 216, 0, 0 by default) without ending
# the overlay; the wheel makes the pen (of every mark) wider; Backspace removes the newest mark; Esc
# cancels and Enter confirms.
source "$(dirname "$0")/lib.sh"
start_x
start_capyra /Tray
wait_for 10 "the program did not register its hot keys" grep -q 'capyra-trace ready' "$WORK/app.log"
read -r r g b <<<"$(tinted 136 170 85)"

stroke() {  # stroke Y: a right-button line from x 200 to 500 at height Y
  xdotool mousemove 200 "$1" mousedown 3
  drag_path 200 "$1" 500 "$1"
  wait_for 5 "the pen did not reach the end of the stroke at height $1" area_differs 490 "$1" 1 "$r" "$g" "$b"
  xdotool mouseup 3
}

xdotool mousemove 50 50
xdotool key Print
wait_for 5 "Print did not open the overlay" overlay_open
stroke 200
expect_pixel 350 200 216 0 0 "the ink stroke"
expect_pixel 350 206 "$r" "$g" "$b" "beside the 6-point stroke"
overlay_open || fail "the ink stroke ended the overlay"

# Thirty notches up: the 17-point pen, a wide translucent marker.
for _ in $(seq 30); do xdotool click 4; done
stroke 400
wait_for 5 "the wide pen did not reach 6 pixels beside its line" area_differs 350 406 1 "$r" "$g" "$b"
pixel_near 350 400 216 0 0 && fail "the 17-point pen is opaque"

xdotool key BackSpace
expect_pixel 350 406 "$r" "$g" "$b" "Backspace removed the newest mark"
# Every mark is drawn with the current pen: the older one is now the wide marker too.
area_differs 350 200 1 "$r" "$g" "$b" || fail "Backspace removed the older mark as well"
xdotool key Delete
expect_pixel 350 200 "$r" "$g" "$b" "Delete removed the last mark"
xdotool key BackSpace  # nothing left to remove: nothing happens
overlay_open || fail "Backspace without marks ended the overlay"

xdotool key Escape
wait_for 5 "Esc did not close the overlay" overlay_closed
expect_pixel 350 200 136 170 85 "the desktop after Esc"

xdotool key Print
wait_for 5 "Print did not open the overlay again" overlay_open
expect_pixel 350 200 "$r" "$g" "$b" "a new overlay starts without the old marks"
xdotool key Return
wait_for 5 "Enter did not close the overlay" overlay_closed
app_running || fail "the program ended"
echo "PASS"
